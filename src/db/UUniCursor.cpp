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

void TUniRowStore::AppendUtf8Cell(const char* data, qint64 length) {
    qint64 ascii = 0;
    while (ascii < length && static_cast<unsigned char>(data[ascii]) < 0x80)
        ++ascii;
    if (ascii < length) {
        const QString text = QString::fromUtf8(data, qsizetype(length));
        AppendCell(text.utf16(), qint64(text.size()) * qint64(sizeof(char16_t)));
        return;
    }
    // Plain ASCII, the common case, is widened in place.
    const size_t at = FBytes.size();
    FOffsets.push_back(qint64(at));
    FLengths.push_back(length * qint64(sizeof(char16_t)));
    FBytes.resize(at + size_t(length) * sizeof(char16_t));
    char* out = FBytes.data() + at;
    for (qint64 i = 0; i < length; ++i, out += sizeof(char16_t)) {
        const char16_t unit = char16_t(static_cast<unsigned char>(data[i]));
        std::memcpy(out, &unit, sizeof unit);
    }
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
// The first part of a value is asked for in a buffer of this size: the SQLite driver copies a value
// with strncpy, which fills the whole rest of the buffer with zeros, so that a first buffer of
// kLongChunkBytes cost 64 KB of writes for every value read. A longer value's rest follows in one
// call of its known length (or in parts of kLongChunkBytes when the driver does not tell it).
constexpr qint64 kFirstPartBytes = 1024;
// The bound buffer of a value read whole, when the driver reads a bound value again: the first size,
// and the largest that a column whose values keep not fitting grows to (the SQLite driver fills the
// whole rest of a buffer with zeros on every fetch, so that a large buffer costs every row).
constexpr qint64 kBoundValueBytes = 256;
constexpr qint64 kMaxBoundValueBytes = 4096;

// The SQL Server structures of time(n) and datetimeoffset(n), as Microsoft's drivers and FreeTDS hand
// them over for SQL_C_BINARY. Their own C type codes (SQL_C_SS_TIME2, SQL_C_SS_TIMESTAMPOFFSET) are
// refused by the unixODBC driver manager ("Program type out of range"); SQL_C_BINARY gives the same
// bytes with every driver.
struct TSsTime2 {
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
    SQLUINTEGER fraction; // nanoseconds
};
struct TSsTimestampOffset {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
    SQLUINTEGER fraction; // nanoseconds
    SQLSMALLINT timezone_hour;
    SQLSMALLINT timezone_minute;
};
static_assert(sizeof(TSsTime2) == 12 && sizeof(TSsTimestampOffset) == 20, "the SQL Server structure layouts");

// The bytes of a fixed-size value kind (the room a bound buffer needs); 0 for text and binary values.
qint64 FixedSize(TUniValueKind kind) {
    switch (kind) {
    case TUniValueKind::Int64:
    case TUniValueKind::Double:
        return 8;
    case TUniValueKind::Single:
        return 4;
    case TUniValueKind::Bit:
        return 1;
    case TUniValueKind::Date:
        return qint64(sizeof(SQL_DATE_STRUCT));
    case TUniValueKind::Time:
        return qint64(sizeof(TSsTime2));
    case TUniValueKind::TimeStamp:
        return qint64(sizeof(SQL_TIMESTAMP_STRUCT));
    case TUniValueKind::TimeStampOffset:
        return qint64(sizeof(TSsTimestampOffset));
    default:
        return 0;
    }
}

SQLSMALLINT CTypeOf(const TUniColumnInfo& c) {
    switch (c.Kind) {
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
    case TUniValueKind::Date:
        return SQL_C_TYPE_DATE;
    case TUniValueKind::Time:
        return c.SqlType == BW_SQL_SS_TIME2 ? SQL_C_BINARY : SQL_C_TYPE_TIME;
    case TUniValueKind::TimeStamp:
        return SQL_C_TYPE_TIMESTAMP;
    case TUniValueKind::TimeStampOffset:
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

EUniError UnreadableError(const TUniColumnInfo& c, const QString& why) {
    return EUniError(QStringLiteral("The value of column '%1' (%2) cannot be read: %3")
                         .arg(c.Name, c.TypeName.isEmpty() ? QStringLiteral("type %1").arg(c.SqlType) : c.TypeName, why),
                     QStringLiteral("HY000"));
}

EUniError TruncationError(const TUniColumnInfo& c) {
    return EUniError(QStringLiteral("A value of column '%1' is longer than the size the driver reported for it (%2); "
                                    "it cannot be read without loss.")
                         .arg(c.Name)
                         .arg(c.ColumnSize),
                     QStringLiteral("01004"));
}
} // namespace

TUniCursor::TUniCursor(SQLHSTMT statement, const TUniProvider* provider, int fetchRows,
                       std::vector<TUniColumnInfo> described)
    : FStatement(statement), FProvider(provider), FExactValues(!described.empty()),
      FRowArraySize(qBound(1, fetchRows, 65535)) {
    FColumns = described.empty() ? DescribeColumns(statement, provider) : std::move(described);
    FLongRow = TUniRowStore(int(FColumns.size()));
    Bind();
}

TUniCursor::~TUniCursor() { Close(); }

std::vector<TUniColumnInfo> TUniCursor::DescribeColumns(SQLHSTMT statement, const TUniProvider* provider) {
    const TTextCoding coding = provider->TextCoding();
    SQLSMALLINT count = 0;
    UOdbcUtil::Check(SQLNumResultCols(statement, &count), SQL_HANDLE_STMT, statement, QStringLiteral("SQLNumResultCols"),
                     coding);
    std::vector<TUniColumnInfo> columns;
    columns.reserve(size_t(count));
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        const UOdbcUtil::TDescribedColumn d = UOdbcUtil::DescribeColumn(statement, i, coding);
        TUniColumnInfo c;
        c.Name = d.Name;
        c.SqlType = d.SqlType;
        c.ColumnSize = d.Size;
        c.DecimalDigits = d.Digits;
        c.Nullable = d.Nullable != SQL_NO_NULLS;
        c.TypeName = d.TypeName;
        provider->DescribeColumn(c);
        columns.push_back(c);
    }
    return columns;
}

void TUniCursor::Bind() {
    for (const TUniColumnInfo& c : FColumns) {
        if (c.Long) {
            FBlockMode = false;
            break;
        }
    }
    if (!FBlockMode) {
        if (FProvider->RereadsBoundValues() && FProvider->LongTextAsUtf8())
            BindRow();
        return;
    }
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
        b.CType = CTypeOf(c);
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

void TUniCursor::BindRow() {
    SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0);
    SQLSetStmtAttr(FStatement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    FBindings.resize(FColumns.size());
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TUniColumnInfo& c = FColumns[i];
        TBinding& b = FBindings[i];
        const qint64 fixed = FixedSize(c.Kind);
        const bool text = c.Kind == TUniValueKind::Text;
        // Text as the driver's UTF-8 (with room for the terminating NUL), binary values as bytes.
        b.CType = fixed > 0 ? CTypeOf(c) : text ? SQL_C_CHAR : SQL_C_BINARY;
        BindRowColumn(i, fixed > 0 ? fixed : kBoundValueBytes + (text ? 1 : 0));
    }
    FRowBound = true;
}

void TUniCursor::BindRowColumn(size_t column, qint64 bytes) {
    TBinding& b = FBindings[column];
    b.ElementSize = bytes;
    b.Buffer.assign(size_t(bytes), 0);
    b.Indicators.assign(1, 0);
    UOdbcUtil::Check(SQLBindCol(FStatement, SQLUSMALLINT(column + 1), b.CType, b.Buffer.data(), SQLLEN(bytes),
                                b.Indicators.data()),
                     SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLBindCol"));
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
        AtEnd();
        return false;
    }
    UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLFetch"), FProvider->TextCoding());
    if (FRowBound)
        ReadBoundRow();
    else
        ReadLongRow();
    return true;
}

void TUniCursor::AtEnd() {
    FAtEnd = true;
    FFurtherResultSets = UOdbcUtil::CountFurtherResults(FStatement, FProvider->TextCoding());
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
        AtEnd();
        return false;
    }
    UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLFetch"), FProvider->TextCoding());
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
        AtEnd();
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
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TUniColumnInfo& c = FColumns[i];
        const qint64 fixed = FixedSize(c.Kind);
        if (fixed == 0) {
            ReadLongValue(i);
            continue;
        }
        char value[32] = {};
        SQLLEN ind = 0;
        UOdbcUtil::Check(SQLGetData(FStatement, SQLUSMALLINT(i + 1), CTypeOf(c), value, SQLLEN(sizeof value), &ind),
                         SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLGetData"), FProvider->TextCoding());
        if (ind == SQL_NULL_DATA)
            FLongRow.AppendNull();
        else
            FLongRow.AppendCell(value, IsDateTimeValueKind(c.Kind) ? qBound<qint64>(0, qint64(ind), fixed) : fixed);
    }
}

void TUniCursor::ReadBoundRow() {
    FLongRow.Clear();
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TUniColumnInfo& c = FColumns[i];
        const TBinding& b = FBindings[i];
        const SQLLEN ind = b.Indicators[0];
        if (ind == SQL_NULL_DATA) {
            FLongRow.AppendNull();
            continue;
        }
        const qint64 fixed = FixedSize(c.Kind);
        if (fixed > 0) {
            FLongRow.AppendCell(b.Buffer.data(),
                                IsDateTimeValueKind(c.Kind) ? qBound<qint64>(0, qint64(ind), fixed) : fixed);
            continue;
        }
        const bool text = c.Kind == TUniValueKind::Text;
        const qint64 room = b.ElementSize - (text ? 1 : 0);
        if (ind == SQL_NO_TOTAL || qint64(ind) > room) {
            // The bound buffer holds only the value's beginning: it is read again, whole, and the column
            // gets room for such a value in the rows that follow.
            ReadLongValue(i);
            if (ind != SQL_NO_TOTAL && room < kMaxBoundValueBytes)
                BindRowColumn(i, qMin(kMaxBoundValueBytes, qMax(room * 2, (qint64(ind) + 255) / 256 * 256)) +
                                     (text ? 1 : 0));
            continue;
        }
        if (text)
            AppendText(b.Buffer.data(), qint64(ind));
        else
            FLongRow.AppendCell(b.Buffer.data(), qint64(ind));
    }
}

void TUniCursor::AppendText(const char* utf8, qint64 length) {
    if (FExactValues) {
        QString wide;
        if (FProvider->ExactValueText(QByteArray::fromRawData(utf8, qsizetype(length)), wide)) {
            FLongRow.AppendCell(wide.utf16(), qint64(wide.size()) * qint64(sizeof(char16_t)));
            return;
        }
    }
    FLongRow.AppendUtf8Cell(utf8, length);
}

void TUniCursor::ReadLongValue(size_t index) {
    const TUniColumnInfo& c = FColumns[index];
    const SQLUSMALLINT column = SQLUSMALLINT(index + 1);
    const bool text = c.Kind == TUniValueKind::Text;
    // The SQLite driver converts the whole remaining value to UTF-16 for every call that asks for wide
    // characters; its own UTF-8 text costs nothing to hand over.
    const bool utf8 = text && FProvider->LongTextAsUtf8();
    const SQLSMALLINT cType = !text ? SQL_C_BINARY : utf8 ? SQL_C_CHAR : SQL_C_WCHAR;
    const qint64 unit = !text ? 1 : utf8 ? 1 : qint64(sizeof(SQLWCHAR));
    const qint64 terminator = text ? unit : 0;
    if (FChunk.size() != size_t(kLongChunkBytes))
        FChunk.resize(size_t(kLongChunkBytes));

    // Each call fills the buffer (text: all but the terminating NUL) and tells in the indicator the
    // length of what remained before the call, or SQL_NO_TOTAL. The value is complete when a call
    // returns SQL_SUCCESS or SQL_NO_DATA, or its indicator fits in what it returned: FreeTDS answers
    // SQL_SUCCESS_WITH_INFO ("String data, right truncated") with the same indicator on every call for
    // a sql_variant value that it has handed over whole. A call that gives nothing new ends the read
    // with an error rather than looping for ever.
    QByteArray& value = FValue;
    value.resize(0);
    bool null = false;
    SQLLEN previous = SQL_NO_TOTAL; // what remains after the last call, when the driver told
    SQLLEN lastInd = SQL_NO_TOTAL;  // the last call's indicator
    bool first = true;
    for (;;) {
        // The first part and parts of unknown length go through the part buffer; a rest of known length
        // is read in one call straight behind what the value has so far.
        const bool whole = !first && previous != SQL_NO_TOTAL && previous >= 0;
        const qint64 size = whole ? qint64(previous) + terminator
                                  : first ? std::min(kFirstPartBytes, qint64(FChunk.size()))
                                          : qint64(FChunk.size());
        const qsizetype at = value.size();
        if (whole)
            value.resize(at + qsizetype(size));
        char* target = whole ? value.data() + at : FChunk.data();
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(FStatement, column, cType, target, SQLLEN(size), &ind);
        if (rc == SQL_NO_DATA) {
            value.resize(at);
            break;
        }
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
            value.resize(at);
        UOdbcUtil::Check(rc, SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLGetData"), FProvider->TextCoding());
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            throw UnreadableError(c, QStringLiteral("the driver answered %1.").arg(rc));
        if (ind == SQL_NULL_DATA) {
            value.resize(at);
            null = first;
            break;
        }
        const qint64 room = size - terminator;
        qint64 got = (ind == SQL_NO_TOTAL || qint64(ind) > room) ? room : qint64(ind);
        got -= got % unit;
        if (!first && (got <= 0 || (lastInd != SQL_NO_TOTAL && ind != SQL_NO_TOTAL && ind >= lastInd)))
            throw UnreadableError(c, QStringLiteral("the driver hands over the same part again (%1 bytes remaining).")
                                         .arg(qint64(ind)));
        if (whole)
            value.resize(at + qsizetype(got));
        else
            value.append(FChunk.data(), qsizetype(got));
        if (rc == SQL_SUCCESS || (ind != SQL_NO_TOTAL && qint64(ind) <= room))
            break;
        previous = ind == SQL_NO_TOTAL ? SQL_NO_TOTAL : SQLLEN(qint64(ind) - got);
        lastInd = ind;
        first = false;
    }
    if (null) {
        FLongRow.AppendNull();
        return;
    }
    if (utf8)
        AppendText(value.constData(), qint64(value.size()));
    else
        FLongRow.AppendCell(value.constData(), value.size());
    // The buffer is kept for the next value unless a large one made it large.
    if (value.capacity() > kLongChunkBytes)
        value = QByteArray();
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
    const TUniValueKind kind = FColumns[size_t(column)].Kind;
    const qint64 fixed = FixedSize(kind);
    cell.Length = fixed > 0 && !IsDateTimeValueKind(kind) ? fixed : qint64(ind);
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
    if (FBlockMode || FRowBound) {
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

// ---------------------------------------------------------------------------------------------------
// Date and time structures

TSQLTimeStamp DateTimeCellValue(const TUniColumnInfo& column, const TUniCell& cell) {
    TSQLTimeStamp t;
    if (cell.Null || !cell.Data)
        return t;
    t.FractionDigits = column.Kind == TUniValueKind::Date ? 0 : qBound(0, column.DecimalDigits, 9);
    switch (column.Kind) {
    case TUniValueKind::Date:
        if (cell.Length >= qint64(sizeof(SQL_DATE_STRUCT))) {
            SQL_DATE_STRUCT d;
            std::memcpy(&d, cell.Data, sizeof d);
            t.Year = d.year;
            t.Month = d.month;
            t.Day = d.day;
        }
        break;
    case TUniValueKind::Time:
        if (cell.Length >= qint64(sizeof(TSsTime2))) {
            TSsTime2 d;
            std::memcpy(&d, cell.Data, sizeof d);
            t.Hour = d.hour;
            t.Minute = d.minute;
            t.Second = d.second;
            t.Fraction = d.fraction;
        } else if (cell.Length >= qint64(sizeof(SQL_TIME_STRUCT))) {
            SQL_TIME_STRUCT d;
            std::memcpy(&d, cell.Data, sizeof d);
            t.Hour = d.hour;
            t.Minute = d.minute;
            t.Second = d.second;
        }
        break;
    case TUniValueKind::TimeStamp:
        if (cell.Length >= qint64(sizeof(SQL_TIMESTAMP_STRUCT))) {
            SQL_TIMESTAMP_STRUCT d;
            std::memcpy(&d, cell.Data, sizeof d);
            t.Year = d.year;
            t.Month = d.month;
            t.Day = d.day;
            t.Hour = d.hour;
            t.Minute = d.minute;
            t.Second = d.second;
            t.Fraction = d.fraction;
        }
        break;
    case TUniValueKind::TimeStampOffset:
        if (cell.Length >= qint64(sizeof(TSsTimestampOffset))) {
            TSsTimestampOffset d;
            std::memcpy(&d, cell.Data, sizeof d);
            t.Year = d.year;
            t.Month = d.month;
            t.Day = d.day;
            t.Hour = d.hour;
            t.Minute = d.minute;
            t.Second = d.second;
            t.Fraction = d.fraction;
            t.HasOffset = true;
            t.OffsetMinutes = d.timezone_hour * 60 + d.timezone_minute;
        }
        break;
    default:
        break;
    }
    return t;
}

QString DateTimeCellText(const TUniColumnInfo& column, const TUniCell& cell) {
    if (cell.Null)
        return {};
    const TSQLTimeStamp t = DateTimeCellValue(column, cell);
    if (column.Kind == TUniValueKind::Date)
        return t.ToText(0).left(10);
    if (column.Kind == TUniValueKind::Time) {
        QString text = t.ToText(t.FractionDigits);
        return text.mid(11);
    }
    return t.ToText(t.FractionDigits);
}
