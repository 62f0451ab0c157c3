#pragma once

#include "core/UFieldDataType.h"
#include "core/USqlTimeStamp.h"

#include <QDateTime>
#include <QString>

// How statement text, names and diagnostic messages pass between the program and an ODBC driver.
// `Wide`: UTF-16 through the wide entry points (SQLExecDirectW ...). `Utf8`: UTF-8 bytes through the
// narrow entry points, for drivers without wide entry points of their own, where the driver manager's
// conversion of wide text would not keep every character (see the providers).
enum class TTextCoding { Wide, Utf8 };

// How the access layer holds the values of a column in memory, chosen once per column when a result
// opens: whole numbers as 64-bit integers, floating-point numbers as doubles (or floats for 4-byte
// columns, so that their shortest text is the float's), bits, binary values as bytes and everything
// else (character data, exact decimals, GUIDs, XML) as the driver's UTF-16 text. Dates and times of
// typed date and time columns are held as the driver's ODBC structures (DATE_STRUCT, TIME_STRUCT or
// SQL_SS_TIME2_STRUCT, TIMESTAMP_STRUCT, SQL_SS_TIMESTAMPOFFSET_STRUCT), never read from the driver's
// text: FreeTDS writes the year 1 as "1-01-01", which no text reader takes for the year 1.
enum class TUniValueKind { Int64, Double, Single, Bit, Text, Binary, Date, Time, TimeStamp, TimeStampOffset };

// Whether values of `kind` are one of the date and time structures.
inline bool IsDateTimeValueKind(TUniValueKind kind) {
    return kind == TUniValueKind::Date || kind == TUniValueKind::Time || kind == TUniValueKind::TimeStamp ||
           kind == TUniValueKind::TimeStampOffset;
}

// The description of one result column: what the driver reports, and what the provider and the
// access layer made of it.
struct TUniColumnInfo {
    QString Name;
    int SqlType = 0;          // the driver's SQL type code
    qulonglong ColumnSize = 0; // characters, bytes or digits, as the driver reports it
    int DecimalDigits = 0;    // scale of numbers, fraction digits of times
    bool Nullable = true;
    QString TypeName;         // the database's own type name ("nvarchar", "datetime2", "INTEGER")

    TFieldType DataType = ftUnknown;
    TUniValueKind Kind = TUniValueKind::Text;
    // True for values that are read whole, in parts, instead of into a fixed bound buffer: large
    // objects, columns without a reliable maximum size.
    bool Long = false;
};

// Shortest decimal text that reads back to the same double ("0.1", "0.30000000000000004", "1000000",
// "1e+20", "-0"): without an exponent from 1e-4 up to 1e16, with one beyond; "INF", "-INF" and "NAN"
// for the special values. `SingleToText` is the same for floats.
QString DoubleToText(double value);
QString SingleToText(float value);
// The double of a number text of digits, signs, a point and an exponent, read without allocating and
// rounded correctly, as the C locale reads it; false for any other text, or one it cannot read whole,
// which the caller then gives to the C locale itself.
bool ReadPlainDouble(const QString& text, double& value);
// Reads decimal text ("3.4028235E+38", "-0.1", "1e5", "INF") as the nearest float, rounding once: the
// shortest text of the largest float names a number just above it as a double, yet means the float.
// False for text that is no number or lies beyond the float range after rounding.
bool ReadSingle(const QString& text, float& value);
// Upper-case hexadecimal text of bytes, two digits per byte, no prefix or separator.
QString BytesToHex(const QByteArray& bytes);
// The bytes of hexadecimal text (upper or lower case, an optional "0x" prefix); false when the text is
// not an even number of hexadecimal digits.
bool HexToBytes(const QString& text, QByteArray& bytes);

// Options that tell a script how the database's tools split scripts into statements.
struct TSqlScriptOptions {
    // A CREATE or ALTER of a procedure, function, trigger or view runs to the end of its batch (the
    // next GO line), as SQL Server requires such a statement to be alone in its batch; semicolons in
    // its body do not end it.
    bool RoutineRunsToBatchEnd = false;
    // The driver takes every ";" outside '...' and "..." as the end of the statement and refuses what
    // follows it: comments inside a statement are left out of the text sent, and a bracketed name
    // that holds a ";" is sent between double quotes instead.
    bool DriverEndsStatementsAtSemicolons = false;
};
