#pragma once

// The access layer's row machinery, used only by the `TUni*` data sets: a compact in-memory store of
// rows, the cursor that fetches a driver's result in blocks, and the result that a data set shows.

#include "db/UOdbcUtil.h"
#include "db/UUniTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TUniField;
class TUniProvider;

// One value of the current row: the bytes as the value kind holds them (a 64-bit integer, a double,
// a float, one byte for a bit, UTF-16 code units for text, raw bytes for binary values, the driver's
// structure for dates and times).
struct TUniCell {
    const char* Data = nullptr;
    qint64 Length = 0; // bytes
    bool Null = true;
};

// Rows kept in memory, all values of all rows in one byte array.
class TUniRowStore {
public:
    explicit TUniRowStore(int columns = 0) : FColumns(columns) {}

    int Columns() const { return FColumns; }
    qint64 Rows() const { return FColumns == 0 ? 0 : qint64(FOffsets.size()) / FColumns; }
    void Clear();

    // Appending one row: every cell of a row in column order.
    void AppendCell(const void* data, qint64 length);
    void AppendNull();
    // A cell of text given as UTF-8, kept as UTF-16.
    void AppendUtf8Cell(const char* data, qint64 length);
    // A cell written in parts: `BeginCell`, any number of `AppendToCell`, then `EndCell`.
    void BeginCell();
    void AppendToCell(const void* data, qint64 length);
    void EndCell();

    TUniCell Cell(qint64 row, int column) const;

private:
    int FColumns;
    std::vector<char> FBytes;
    std::vector<qint64> FOffsets;
    std::vector<qint64> FLengths; // -1 for NULL
};

// The open result of one ODBC statement. Columns that fit fixed buffers are bound and fetched in blocks
// of `fetchRows` rows (block cursor); when any column is long, rows are fetched one at a time and every
// value is read whole with SQLGetData: a first part, then, when the driver tells the whole length, all
// the rest in one call (drivers that convert the remaining value again for every part, as the SQLite
// driver does for wide characters, would otherwise take time that grows with the square of the
// value's length). Where the driver reads a bound value again (`TUniProvider::RereadsBoundValues`),
// such rows are fetched into bound buffers of a few hundred bytes a column instead, and only a value
// that did not fit is read again with SQLGetData; a column whose values keep not fitting gets a larger
// buffer, up to a limit.
class TUniCursor {
public:
    // `described`: the result's columns when the caller described them already (a statement that the
    // provider rewrote to read its values exactly, see `TUniProvider::ExactRowStatement`); empty to ask
    // the statement.
    TUniCursor(SQLHSTMT statement, const TUniProvider* provider, int fetchRows,
               std::vector<TUniColumnInfo> described = {});
    // The columns of the prepared or executed `statement`, completed by the provider.
    static std::vector<TUniColumnInfo> DescribeColumns(SQLHSTMT statement, const TUniProvider* provider);
    ~TUniCursor();
    TUniCursor(const TUniCursor&) = delete;
    TUniCursor& operator=(const TUniCursor&) = delete;

    const std::vector<TUniColumnInfo>& Columns() const { return FColumns; }
    // Moves to the next row; false after the last one.
    bool Fetch();
    // A value of the current row, valid until the next `Fetch`.
    TUniCell Cell(int column) const;
    // Appends the current row to `store`.
    void CopyRowTo(TUniRowStore& store) const;
    // Closes the driver's result (the statement stays allocated). For a result closed before its last
    // row, `OnEarlyClose` runs afterwards (queries free the statement there when the provider needs it).
    void Close();
    std::function<void()> OnEarlyClose;
    bool Closed() const { return FStatement == nullptr; }
    // The result sets with rows that the statement returned after this one (a procedure with several
    // SELECTs); known once the last row was read, and not read by anyone.
    int FurtherResultSets() const { return FFurtherResultSets; }

private:
    struct TBinding {
        SQLSMALLINT CType = 0;
        qint64 ElementSize = 0;
        std::vector<char> Buffer;
        std::vector<SQLLEN> Indicators;
    };

    void Bind();
    void BindRow();
    void BindRowColumn(size_t column, qint64 bytes);
    bool FetchBlock();
    void ReadLongRow();
    void ReadBoundRow();
    void ReadLongValue(size_t column);
    void AppendText(const char* utf8, qint64 length);
    void CheckBlock();
    void AtEnd();

    SQLHSTMT FStatement; // not owned
    const TUniProvider* FProvider;
    std::vector<TUniColumnInfo> FColumns;
    // The statement is the provider's exact form of another (the caller described its columns): its
    // text values pass through `TUniProvider::ExactValueText`.
    bool FExactValues = false;
    std::vector<TBinding> FBindings;
    bool FBlockMode = true;
    // Rows are fetched one at a time into bound buffers, values that did not fit read again.
    bool FRowBound = false;
    qint64 FRowArraySize = 1;
    SQLULEN FRowsFetched = 0;
    std::vector<SQLUSMALLINT> FRowStatus;
    qint64 FRowInBlock = 0;
    bool FAtEnd = false;
    // An error the driver reported together with the rows of the last block (a row the server could
    // not produce after the ones delivered); raised once those rows have been read.
    std::optional<EUniError> FPendingError;
    TUniRowStore FLongRow;
    std::vector<char> FChunk; // the buffer of SQLGetData
    QByteArray FValue;        // the value read by SQLGetData, kept for its capacity up to 64 KiB
    int FFurtherResultSets = 0;
};

// The value of a date and time structure cell of `column` (a `IsDateTimeValueKind` kind), and its ISO
// text: "yyyy-mm-dd" for dates, "hh:mm:ss" for times, "yyyy-mm-dd hh:mm:ss" for timestamps, with as
// many fraction digits as the column's scale and the offset " +hh:mm" of timestamps with an offset.
TSQLTimeStamp DateTimeCellValue(const TUniColumnInfo& column, const TUniCell& cell);
QString DateTimeCellText(const TUniColumnInfo& column, const TUniCell& cell);

// What a data set shows: its fields and rows, read from a cursor, from memory, or from both (rows read
// from the cursor are kept when the data set is not unidirectional, or once the cursor is released).
class TUniResult {
public:
    TUniResult(std::vector<TUniColumnInfo> columns, bool trimFixedChar);
    ~TUniResult();

    std::vector<std::unique_ptr<TUniField>> Fields;
    std::unique_ptr<TUniCursor> Cursor; // null for memory results and after release
    TUniRowStore Store;
    bool Caching = false;      // rows read from the cursor are kept in Store
    qint64 StoreRow = -1;      // current row in Store, when the current row comes from Store
    qint64 RecNo = 0;          // 1-based number of the current row, 0 before the first
    bool Eof = true;
    qint64 RowsFetched = 0;    // rows read from the cursor or put into Store so far
    qint64 KnownRecordCount = -1;
    QString RecordCountError;  // why the row count statement failed, when it did
    bool TrimFixedChar = false;

    TUniCell Cell(int column) const;
    // Moves to the next row (the first, when `RecNo` is 0).
    void Next();
    // Back to the first row: possible only when the rows are kept.
    bool First();
    // Reads every remaining row from the cursor into Store and closes the cursor; the current row stays
    // current.
    void ReleaseCursor();
    bool HasOpenCursor() const { return Cursor && !Cursor->Closed(); }
};
