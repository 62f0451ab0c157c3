#pragma once

#include "core/UObjects.h"
#include "db/UUniTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TUniConnection;
class TUniResult;

// One column of an open data set, and the value of that column in the current row. Fields belong to
// their data set and are valid until it closes or opens again.
//
// Values come back exactly: whole numbers as integers, floating-point numbers as the shortest text
// that reads back to the same number, exact decimals (decimal, numeric, money) as the driver's decimal
// text, text through UTF-16 (every plane), binary values as their bytes (text: upper-case
// hexadecimal), dates and times as ISO text with their full fraction and offset. NULL is distinct from
// the empty text: `IsNull` tells them apart, `AsString` gives the empty text for both.
class TUniField {
public:
    TUniField(const TUniResult* result, int index, TUniColumnInfo info);

    const QString& FieldName() const { return FInfo.Name; }
    int Index() const { return FIndex; }
    TFieldType DataType() const { return FInfo.DataType; }
    // Characters of character columns, bytes of binary columns, digits of exact numbers; 0 for large
    // objects without a limit.
    int Size() const;
    int Precision() const;
    int Scale() const;
    bool Required() const { return !FInfo.Nullable; }
    // The database's own name of the column's type ("nvarchar", "datetime2", "INTEGER").
    const QString& TypeName() const { return FInfo.TypeName; }
    const TUniColumnInfo& Info() const { return FInfo; }

    bool IsNull() const;
    QString AsString() const;
    // Whole numbers; exact and floating-point values are rounded. Raises `EConvertError` for a value
    // that is no number, and `AsInteger` for one outside the 32-bit range. NULL gives 0.
    qint64 AsLargeInt() const;
    int AsInteger() const;
    double AsFloat() const;
    // Bits; numbers are true when not 0; texts "true"/"false", "1"/"0", "-1" in any case. NULL is false.
    bool AsBoolean() const;
    // Dates and times read from the value's ISO text. `EConvertError` for text that is no date; NULL
    // gives an invalid date-time (and a zero timestamp).
    QDateTime AsDateTime() const;
    TSQLTimeStamp AsSQLTimeStamp() const;
    // Binary values as they are; any other value as the UTF-8 bytes of its text. NULL gives no bytes.
    QByteArray AsBytes() const;
    // The value as a variant of its kind (qint64, double, float, bool, QString, QByteArray); an invalid
    // variant for NULL.
    QVariant Value() const;

private:
    QString Text() const;

    const TUniResult* FResult;
    int FIndex;
    TUniColumnInfo FInfo;
};

// The common part of queries and metadata sets: an open result with its fields and a current row.
// Reading goes forward with `Next` until `Eof`; a data set that is not `UniDirectional` keeps the rows
// it read, so `First` returns to the first row and `RecordCount` counts all rows.
class TUniDataSet : public TComponent {
    BW_CLASS(TUniDataSet)
public:
    explicit TUniDataSet(TComponent* owner = nullptr);
    ~TUniDataSet() override;
    TUniDataSet(const TUniDataSet&) = delete;
    TUniDataSet& operator=(const TUniDataSet&) = delete;

    virtual void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const { return FConnection; }

    // Forward only: rows are not kept after they were read.
    bool UniDirectional = false;
    // Rows fetched from the driver per round (the block cursor's row array size).
    int FetchRows = 25;

    bool Active() const { return FResult != nullptr; }
    void Close();
    // True when there is no current row: after the last row, or for an empty or closed result.
    bool Eof() const;
    void Next();
    // Back to the first row; raises `EUniError` for a unidirectional data set that has moved on.
    void First();
    // The 1-based number of the current row; 0 when there is none.
    qint64 RecNo() const;
    // The number of rows: the row count statement's answer when one was run at open (see
    // `TUniQuery::QueryRecCount`), else for a data set that keeps its rows all rows (reading them),
    // else the rows read so far. Raises `EUniError` with the count statement's error when it failed.
    qint64 RecordCount();

    // The result sets with rows that the statement returned after the one the data set shows (a
    // procedure with several SELECTs), which nobody reads; known once the last row was read.
    int FurtherResultSets() const;

    int FieldCount() const;
    // The field at `index` (0-based); raises `EUniError` outside the range.
    TUniField* Fields(int index) const;
    // Names compare without regard to case; `FieldByName` raises "Field 'name' not found".
    TUniField* FieldByName(const QString& name) const;
    TUniField* FindField(const QString& name) const;
    QStringList FieldNames() const;

    // Takes the open result out of the data set, with all its remaining rows read into memory, and
    // leaves the data set closed. `AdoptResult` puts such a result into a data set (scripts use them
    // to keep the rows of an earlier statement while later ones run).
    std::unique_ptr<TUniResult> TakeResult();
    void AdoptResult(std::unique_ptr<TUniResult> result);

    // Called by the connection: whether the data set has rows pending in the driver, reading them into
    // memory, and the end of the connection (frees every driver handle).
    bool HasOpenCursor() const;
    void ReleaseCursor();
    virtual void ConnectionClosing();
    // Called by a connection that is being destroyed: the data set closes and forgets it.
    void ForgetConnection();

protected:
    void SetResult(std::unique_ptr<TUniResult> result);
    TUniResult* Result() const { return FResult.get(); }
    void RequireActive() const;

private:
    TUniConnection* FConnection = nullptr; // not owned
    std::unique_ptr<TUniResult> FResult;
};
