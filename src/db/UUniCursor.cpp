#include "db/UUniCursor.h"

#include "db/UUniDataSet.h"
#include "db/UUniProvider.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------
// TUniRowStore

void TUniRowStore::Clear() {
    FBytes.clear();
    FOffsets.clear();
    FLengths.clear();
}

void TUniRowStore::AppendCell(const void* data, qint64 length) {
    FOffsets.push_back(qint64(FBytes.size()));
    FLengths.push_back(length);
    if (length > 0) {
        const char* bytes = static_cast<const char*>(data);
        FBytes.insert(FBytes.end(), bytes, bytes + length);
    }
}

void TUniRowStore::AppendNull() {
    FOffsets.push_back(qint64(FBytes.size()));
    FLengths.push_back(-1);
}

void TUniRowStore::BeginCell() {
    FOffsets.push_back(qint64(FBytes.size()));
    FLengths.push_back(-1);
}

void TUniRowStore::AppendToCell(const void* data, qint64 length) {
    if (FLengths.back() < 0)
        FLengths.back() = 0;
    if (length > 0) {
        const char* bytes = static_cast<const char*>(data);
        FBytes.insert(FBytes.end(), bytes, bytes + length);
        FLengths.back() += length;
    }
}

void TUniRowStore::EndCell() {}

TUniCell TUniRowStore::Cell(qint64 row, int column) const {
    const size_t at = size_t(row * FColumns + column);
    TUniCell cell;
    if (at >= FOffsets.size() || FLengths[at] < 0)
        return cell;
    cell.Null = false;
    cell.Length = FLengths[at];
    cell.Data = FBytes.data() + FOffsets[at];
    return cell;
}

// ---------------------------------------------------------------------------------------------------
// TUniCursor

namespace {
constexpr qint64 kLongChunkBytes = 65536;

qint64 FixedSize(TUniValueKind kind) {
    switch (kind) {
    case TUniValueKind::Int64:
    case TUniValueKind::Double:
        return 8;
    case TUniValueKind::Single:
        return 4;
    case TUniValueKind::Bit:
        return 1;
    default:
        return 0;
    }
}

SQLSMALLINT CTypeOf(TUniValueKind kind) {
    switch (kind) {
    case TUniValueKind::Int64:
        return SQL_C_SBIGINT;
    case TUniValueKind::Double:
        return SQL_C_DOUBLE;
    case TUniValueKind::Single:
        return SQL_C_FLOAT;
    case TUniValueKind::Bit:
        return SQL_C_BIT;
    case TUniValueKind::Binary:
        return SQL_C_BINARY;
    case TUniValueKind::Text:
    default:
        return SQL_C_WCHAR;
    }
}

// UTF-16 units a bound text buffer needs for a column's longest value.
qint64 TextUnits(const TUniColumnInfo& c) {
    const qint64 size = qint64(c.ColumnSize);
    switch (c.DataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
        // Character columns report their size in characters (or bytes for single-byte character
        // sets); no character takes more UTF-16 units than its bytes or characters.
        return size;
    case ftFMTBcd:
        return size + 3; // sign, decimal point and a leading zero
    default:
        return qMax<qint64>(size, 24) + 16; // dates, times with offsets, GUIDs
    }
}

EUniError TruncationError(const TUniColumnInfo& c) {
    return EUniError(QStringLiteral("A value of column '%1' is longer than the size the driver reported for it (%2); "
                                    "it cannot be read without loss.")
                         .arg(c.Name)
                         .arg(c.ColumnSize),
                     QStringLiteral("01004"));
}
} // namespace

TUniCursor::TUniCursor(SQLHSTMT statement, const TUniProvider* provider, int fetchRows)
    : FStatement(statement), FProvider(provider), FRowArraySize(qBound(1, fetchRows, 65535)) {
    Describe();
    Bind();
}

TUniCursor::~TUniCursor() { Close(); }

void TUniCursor::Describe() {
    SQLSMALLINT count = 0;
    UOdbcUtil::Check(SQLNumResultCols(FStatement, &count), SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLNumResultCols"));
    FColumns.reserve(size_t(count));
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
        SQLRETURN rc = SQLDescribeColW(FStatement, i, name.data(), SQLSMALLINT(name.size()), &nameLength, &type, &size,
                                       &digits, &nullable);
        if (UOdbcUtil::Succeeded(rc) && nameLength >= SQLSMALLINT(name.size())) {
            name.resize(size_t(nameLength) + 1);
            rc = SQLDescribeColW(FStatement, i, name.data(), SQLSMALLINT(name.size()), &nameLength, &type, &size, &digits,
                                 &nullable);
        }
        UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLDescribeCol"));
        TUniColumnInfo c;
        c.Name = UOdbcUtil::FromWide(name.data(), qMin<qsizetype>(nameLength, qsizetype(name.size()) - 1));
        c.SqlType = type;
        c.ColumnSize = size;
        c.DecimalDigits = digits;
        c.Nullable = nullable != SQL_NO_NULLS;
        SQLWCHAR typeName[128] = {};
        SQLSMALLINT typeNameBytes = 0;
        if (UOdbcUtil::Succeeded(SQLColAttributeW(FStatement, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName,
                                                  &typeNameBytes, nullptr)))
            c.TypeName = UOdbcUtil::FromWide(typeName, qMin<qsizetype>(typeNameBytes / 2, 127));
        FProvider->DescribeColumn(c);
        FColumns.push_back(c);
    }
    FLongRow = TUniRowStore(int(FColumns.size()));
}

void TUniCursor::Bind() {
    for (const TUniColumnInfo& c : FColumns) {
        if (c.Long) {
            FBlockMode = false;
            break;
        }
    }
    if (!FBlockMode)
        return;
    // A block cursor: the driver fills up to FRowArraySize rows per SQLFetch into column arrays.
    SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0);
    if (!UOdbcUtil::Succeeded(SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_ARRAY_SIZE,
                                             reinterpret_cast<SQLPOINTER>(SQLULEN(FRowArraySize)), 0)))
        FRowArraySize = 1;
    SQLULEN actual = 0;
    if (UOdbcUtil::Succeeded(SQLGetStmtAttr(FStatement, SQL_ATTR_ROW_ARRAY_SIZE, &actual, 0, nullptr)) && actual >= 1)
        FRowArraySize = qint64(actual);
    FRowStatus.assign(size_t(FRowArraySize), SQL_ROW_NOROW);
    SQLSetStmtAttr(FStatement, SQL_ATTR_ROWS_FETCHED_PTR, &FRowsFetched, 0);
    SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_STATUS_PTR, FRowStatus.data(), 0);

    FBindings.resize(FColumns.size());
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TUniColumnInfo& c = FColumns[i];
        TBinding& b = FBindings[i];
        b.CType = CTypeOf(c.Kind);
        if (c.Kind == TUniValueKind::Text)
            b.ElementSize = (TextUnits(c) + 1) * qint64(sizeof(SQLWCHAR));
        else if (c.Kind == TUniValueKind::Binary)
            b.ElementSize = qMax<qint64>(qint64(c.ColumnSize), 1);
        else
            b.ElementSize = FixedSize(c.Kind);
        b.Buffer.assign(size_t(b.ElementSize * FRowArraySize), 0);
        b.Indicators.assign(size_t(FRowArraySize), 0);
        UOdbcUtil::Check(SQLBindCol(FStatement, SQLUSMALLINT(i + 1), b.CType, b.Buffer.data(), SQLLEN(b.ElementSize),
                                    b.Indicators.data()),
                         SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLBindCol"));
    }
}

bool TUniCursor::Fetch() {
    if (FAtEnd || !FStatement)
        return false;
    if (FBlockMode) {
        if (FRowInBlock + 1 < qint64(FRowsFetched)) {
            ++FRowInBlock;
            return true;
        }
        return FetchBlock();
    }
    const SQLRETURN rc = SQLFetch(FStatement);
    if (rc == SQL_NO_DATA) {
        FAtEnd = true;
        return false;
    }
    UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLFetch"));
    ReadLongRow();
    return true;
}

bool TUniCursor::FetchBlock() {
    FRowsFetched = 0;
    FRowInBlock = 0;
    if (FPendingError) {
        const EUniError error = *FPendingError;
        FPendingError.reset();
        FAtEnd = true;
        throw error;
    }
    const SQLRETURN rc = SQLFetch(FStatement);
    if (rc == SQL_NO_DATA) {
        FAtEnd = true;
        return false;
    }
    UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLFetch"));
    if (rc == SQL_SUCCESS_WITH_INFO) {
        const QList<UOdbcUtil::TDiagRecord> records = UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, FStatement);
        // A block cut short by an error comes back "with information": FreeTDS delivers the rows
        // before a row the server failed to produce ("division by zero" at row 120 of 200 gives 19 rows
        // of the third block of 50 and the error as a record), and its next fetch says there is no
        // more data. The rows delivered are read; the error follows them instead of an end of data.
        QList<UOdbcUtil::TDiagRecord> errors;
        for (const auto& record : records)
            if (!record.SqlState.startsWith(QStringLiteral("01")))
                errors.append(record);
        if (!errors.isEmpty())
            FPendingError = UOdbcUtil::MakeError(errors, QStringLiteral("The driver could not read a row."));
        for (const auto& record : records) {
            if (record.SqlState == QStringLiteral("01004")) {
                for (size_t i = 0; i < FColumns.size(); ++i)
                    if (FColumns[i].Kind == TUniValueKind::Text || FColumns[i].Kind == TUniValueKind::Binary)
                        for (qint64 row = 0; row < qint64(FRowsFetched); ++row) {
                            const SQLLEN ind = FBindings[i].Indicators[size_t(row)];
                            const qint64 room = FBindings[i].ElementSize -
                                                (FColumns[i].Kind == TUniValueKind::Text ? qint64(sizeof(SQLWCHAR)) : 0);
                            if (ind == SQL_NO_TOTAL || ind > room)
                                throw TruncationError(FColumns[i]);
                        }
            }
        }
    }
    if (FRowsFetched == 0) {
        if (FPendingError)
            return FetchBlock();
        FAtEnd = true;
        return false;
    }
    CheckBlock();
    return true;
}

void TUniCursor::CheckBlock() {
    for (qint64 row = 0; row < qint64(FRowsFetched); ++row) {
        if (FRowStatus[size_t(row)] == SQL_ROW_ERROR)
            throw UOdbcUtil::MakeError(SQL_HANDLE_STMT, FStatement, QStringLiteral("The driver could not read a row."));
    }
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TUniColumnInfo& c = FColumns[i];
        if (c.Kind != TUniValueKind::Text && c.Kind != TUniValueKind::Binary)
            continue;
        const TBinding& b = FBindings[i];
        const qint64 room = b.ElementSize - (c.Kind == TUniValueKind::Text ? qint64(sizeof(SQLWCHAR)) : 0);
        for (qint64 row = 0; row < qint64(FRowsFetched); ++row) {
            const SQLLEN ind = b.Indicators[size_t(row)];
            if (ind == SQL_NO_TOTAL || ind > room)
                throw TruncationError(c);
        }
    }
}

void TUniCursor::ReadLongRow() {
    FLongRow.Clear();
    std::vector<char>& chunk = FChunk;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TUniColumnInfo& c = FColumns[i];
        const SQLUSMALLINT column = SQLUSMALLINT(i + 1);
        const qint64 fixed = FixedSize(c.Kind);
        if (fixed > 0) {
            char value[8] = {};
            SQLLEN ind = 0;
            UOdbcUtil::Check(SQLGetData(FStatement, column, CTypeOf(c.Kind), value, SQLLEN(sizeof value), &ind),
                             SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLGetData"));
            if (ind == SQL_NULL_DATA)
                FLongRow.AppendNull();
            else
                FLongRow.AppendCell(value, fixed);
            continue;
        }
        // Character and binary values come in parts: each call fills the buffer (text: all but the
        // terminating NUL) and reports SQL_SUCCESS_WITH_INFO until the last part.
        const bool text = c.Kind == TUniValueKind::Text;
        const qint64 terminator = text ? qint64(sizeof(SQLWCHAR)) : 0;
        if (chunk.size() != size_t(kLongChunkBytes))
            chunk.resize(size_t(kLongChunkBytes));
        bool started = false;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(FStatement, column, CTypeOf(c.Kind), chunk.data(), SQLLEN(chunk.size()), &ind);
            if (rc == SQL_NO_DATA)
                break;
            UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLGetData"));
            if (ind == SQL_NULL_DATA) {
                FLongRow.AppendNull();
                started = true;
                break;
            }
            if (!started) {
                FLongRow.BeginCell();
                FLongRow.AppendToCell(nullptr, 0);
                started = true;
            }
            const qint64 room = qint64(chunk.size()) - terminator;
            const qint64 got = (ind == SQL_NO_TOTAL || ind > room) ? room : qint64(ind);
            FLongRow.AppendToCell(chunk.data(), text ? got - got % qint64(sizeof(SQLWCHAR)) : got);
            if (rc == SQL_SUCCESS)
                break;
        }
        if (!started)
            FLongRow.AppendCell(nullptr, 0);
        else
            FLongRow.EndCell();
    }
}

TUniCell TUniCursor::Cell(int column) const {
    if (!FBlockMode)
        return FLongRow.Cell(0, column);
    const TBinding& b = FBindings[size_t(column)];
    const SQLLEN ind = b.Indicators[size_t(FRowInBlock)];
    TUniCell cell;
    if (ind == SQL_NULL_DATA)
        return cell;
    cell.Null = false;
    cell.Data = b.Buffer.data() + FRowInBlock * b.ElementSize;
    const qint64 fixed = FixedSize(FColumns[size_t(column)].Kind);
    cell.Length = fixed > 0 ? fixed : qint64(ind);
    return cell;
}

void TUniCursor::CopyRowTo(TUniRowStore& store) const {
    for (int i = 0; i < int(FColumns.size()); ++i) {
        const TUniCell cell = Cell(i);
        if (cell.Null)
            store.AppendNull();
        else
            store.AppendCell(cell.Data, cell.Length);
    }
}

void TUniCursor::Close() {
    if (!FStatement)
        return;
    const bool early = !FAtEnd;
    SQLFreeStmt(FStatement, SQL_CLOSE);
    if (FBlockMode) {
        // The statement outlives the cursor: no attribute may keep pointing into its buffers.
        SQLFreeStmt(FStatement, SQL_UNBIND);
        SQLSetStmtAttr(FStatement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    }
    FStatement = nullptr;
    FAtEnd = true;
    if (early && OnEarlyClose)
        OnEarlyClose();
}

// ---------------------------------------------------------------------------------------------------
// TUniResult

TUniResult::TUniResult(std::vector<TUniColumnInfo> columns, bool trimFixedChar)
    : Store(int(columns.size())), TrimFixedChar(trimFixedChar) {
    Fields.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        Fields.push_back(std::make_unique<TUniField>(this, int(i), columns[i]));
}

TUniResult::~TUniResult() = default;

TUniCell TUniResult::Cell(int column) const {
    if (Eof)
        return {};
    if (StoreRow >= 0)
        return Store.Cell(StoreRow, column);
    if (Cursor && !Cursor->Closed())
        return Cursor->Cell(column);
    return {};
}

void TUniResult::Next() {
    if (Eof && RecNo > 0)
        return;
    if ((StoreRow >= 0 || !HasOpenCursor()) && StoreRow + 1 < Store.Rows()) {
        ++StoreRow;
        ++RecNo;
        Eof = false;
        return;
    }
    if (HasOpenCursor()) {
        if (Cursor->Fetch()) {
            ++RowsFetched;
            ++RecNo;
            Eof = false;
            if (Caching) {
                Cursor->CopyRowTo(Store);
                StoreRow = Store.Rows() - 1;
            } else {
                StoreRow = -1;
            }
            return;
        }
        // The end: the driver's result is freed at once, so the connection is free for others.
        Cursor->Close();
    }
    Eof = true;
    StoreRow = -1;
}

bool TUniResult::First() {
    if (RecNo == 0 || (RecNo == 1 && !Eof))
        return true;
    if (!Caching)
        return false;
    RecNo = 1;
    StoreRow = 0;
    Eof = Store.Rows() == 0;
    if (Eof)
        StoreRow = -1;
    return true;
}

void TUniResult::ReleaseCursor() {
    if (!HasOpenCursor())
        return;
    if (!Caching) {
        Store.Clear();
        if (!Eof && RecNo > 0) {
            Cursor->CopyRowTo(Store);
            StoreRow = 0;
        }
        Caching = true;
    }
    while (Cursor->Fetch()) {
        ++RowsFetched;
        Cursor->CopyRowTo(Store);
    }
    Cursor->Close();
}
