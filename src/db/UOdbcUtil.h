#pragma once

// The small ODBC toolkit of the access layer: the process-wide environment, text conversion between
// QString and the driver's UTF-16 characters, and turning diagnostic records into `EUniError`.
// Only the access layer's sources include this header; everything above it sees the `TUni*` classes.

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "db/UUniError.h"
#include "db/UUniTypes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the access layer needs 16-bit SQLWCHAR (UTF-16)");

// SQL Server's driver-specific type codes, which the standard headers do not define.
constexpr SQLSMALLINT BW_SQL_SS_VARIANT = -150;
constexpr SQLSMALLINT BW_SQL_SS_UDT = -151;
constexpr SQLSMALLINT BW_SQL_SS_XML = -152;
constexpr SQLSMALLINT BW_SQL_SS_TABLE = -153;
constexpr SQLSMALLINT BW_SQL_SS_TIME2 = -154;
constexpr SQLSMALLINT BW_SQL_SS_TIMESTAMPOFFSET = -155;

namespace UOdbcUtil {

// The one ODBC environment of the process (ODBC 3 behaviour), made on first use.
SQLHENV Environment();

struct TDiagRecord {
    QString SqlState;
    int NativeError = 0;
    QString Message;
    // The 1-based parameter row a statement record belongs to, or 0 when the driver does not say.
    qint64 RowNumber = 0;
};

// All diagnostic records of a handle. `withRowNumbers` asks statement handles for the row number of
// each record; only drivers that keep it meaningful should be asked (see the providers).
QList<TDiagRecord> DiagRecords(SQLSMALLINT handleType, SQLHANDLE handle, bool withRowNumbers = false,
                               TTextCoding coding = TTextCoding::Wide);

// The error of the handle's diagnostic records; `fallback` is the message when the driver left none.
EUniError MakeError(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback, int errorRow = -1,
                    TTextCoding coding = TTextCoding::Wide);
EUniError MakeError(const QList<TDiagRecord>& records, const QString& fallback, int errorRow = -1);

// Raises the handle's error when `rc` is SQL_ERROR or SQL_INVALID_HANDLE; other codes pass.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& what,
           TTextCoding coding = TTextCoding::Wide);

// SQLExecDirect and SQLPrepare of `sql` in the given coding.
SQLRETURN ExecDirect(SQLHSTMT statement, const QString& sql, TTextCoding coding);
SQLRETURN Prepare(SQLHSTMT statement, const QString& sql, TTextCoding coding);

inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Goes through the outcome `rc` of SQLExecute or SQLExecDirect and through every further result of the
// statement, summing the rows the statements affected (-1 when no count was reported). Stops at the
// first result with rows when `stopAtRows` (which then stays open and sets `*hasRows`); otherwise such
// results are skipped. Raises the statement's error, including errors that the driver reports only
// for a later result (SQL Server reports the failure of a later statement of a batch there), and an
// error for an answer that would never end the loop (SQL_NEED_DATA, SQL_STILL_EXECUTING: this layer
// sends no data at execution and runs nothing asynchronously).
qint64 DrainResults(SQLHSTMT statement, SQLRETURN rc, bool stopAtRows, bool* hasRows,
                    TTextCoding coding = TTextCoding::Wide);

// After the last row of a result: goes through the statement's further results and counts those
// that have rows (which a reader of the first result does not read). Raises the error of a further
// statement that failed. The statement is left at its end either way.
int CountFurtherResults(SQLHSTMT statement, TTextCoding coding = TTextCoding::Wide);

// A driver message without the bracketed vendor tags in front ("[Microsoft][ODBC Driver 18 for SQL
// Server][SQL Server]Invalid object name 'x'." gives "Invalid object name 'x'.").
QString CleanMessage(const QString& message);

// QString text as a null-terminated array of the driver's wide characters, and back.
std::vector<SQLWCHAR> ToWide(const QString& text);
inline QString FromWide(const SQLWCHAR* text, qsizetype units) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), units);
}

// The name of a result column (SQLDescribeCol) and its type's name (SQL_DESC_TYPE_NAME) in the given
// coding, with the column's SQL type, size, decimal digits and nullability.
struct TDescribedColumn {
    QString Name;
    QString TypeName;
    SQLSMALLINT SqlType = 0;
    SQLULEN Size = 0;
    SQLSMALLINT Digits = 0;
    SQLSMALLINT Nullable = SQL_NULLABLE_UNKNOWN;
};
TDescribedColumn DescribeColumn(SQLHSTMT statement, SQLUSMALLINT column, TTextCoding coding);

// The names of the installed ODBC drivers, as the driver manager lists them.
QStringList InstalledDrivers();

// A connection-string attribute value quoted the ODBC way: in braces, with every "}" doubled, so
// that no value can end its attribute early or add another one.
QString QuoteValue(const QString& value);

// The attributes of an ODBC connection string: keys in upper case, values unquoted ("{a}}b}" is
// "a}b"), blanks around plain values dropped. A key given twice keeps its last value.
QMap<QString, QString> ParseOdbcConnectionString(const QString& text);

} // namespace UOdbcUtil
