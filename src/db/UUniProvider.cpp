#include "db/UUniProvider.h"

#include "db/UOdbcUtil.h"

namespace {
// Character and binary columns up to these sizes are fetched into bound buffers in blocks; larger
// ones, and those without a size, are read whole in parts.
constexpr qulonglong kMaxBoundCharacters = 4000;
constexpr qulonglong kMaxBoundBytes = 8000;
} // namespace

void TUniProvider::BeforeConnect(TUniConnection& connection) { Q_UNUSED(connection); }

bool TUniProvider::MultipleActiveStatements(const TUniConnection& connection) const {
    Q_UNUSED(connection);
    return false;
}

void TUniProvider::DescribeColumn(TUniColumnInfo& column) const { StandardColumnMapping(column); }

QString TUniProvider::CountSql(const QString& sql) const {
    // The closing parenthesis on a line of its own: a statement may end with a line comment.
    return QStringLiteral("select count(*) from (") + sql + QStringLiteral("\n) bw_count");
}

void TUniProvider::StandardColumnMapping(TUniColumnInfo& c) {
    using K = TUniValueKind;
    // (n)varchar(max) and varbinary(max) come as variable types without a size (or with a huge one):
    // they are large objects.
    const bool unlimited = c.ColumnSize == 0 || c.ColumnSize >= 0x3FFFFFFF;
    const auto text = [&c](TFieldType type, qulonglong maxBound) {
        c.DataType = type;
        c.Kind = K::Text;
        c.Long = c.ColumnSize == 0 || c.ColumnSize > maxBound;
    };
    const auto binary = [&c](TFieldType type) {
        c.DataType = type;
        c.Kind = K::Binary;
        c.Long = c.ColumnSize == 0 || c.ColumnSize > kMaxBoundBytes;
    };
    switch (c.SqlType) {
    case SQL_CHAR:
        text(ftFixedChar, kMaxBoundCharacters);
        break;
    case SQL_VARCHAR:
        text(unlimited ? ftMemo : ftString, kMaxBoundCharacters);
        break;
    case SQL_LONGVARCHAR:
        c.DataType = ftMemo;
        c.Kind = K::Text;
        c.Long = true;
        break;
    case SQL_WCHAR:
        text(ftFixedWideChar, kMaxBoundCharacters);
        break;
    case SQL_WVARCHAR:
        text(unlimited ? ftWideMemo : ftWideString, kMaxBoundCharacters);
        break;
    case SQL_WLONGVARCHAR:
    case BW_SQL_SS_XML:
        c.DataType = ftWideMemo;
        c.Kind = K::Text;
        c.Long = true;
        break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // Exact decimals travel as text: no binary floating point ever touches them.
        c.DataType = ftFMTBcd;
        c.Kind = K::Text;
        c.Long = false;
        break;
    case SQL_SMALLINT:
        c.DataType = ftSmallint;
        c.Kind = K::Int64;
        break;
    case SQL_INTEGER:
        c.DataType = ftInteger;
        c.Kind = K::Int64;
        break;
    case SQL_TINYINT:
        c.DataType = ftWord;
        c.Kind = K::Int64;
        break;
    case SQL_BIGINT:
        c.DataType = ftLargeint;
        c.Kind = K::Int64;
        break;
    case SQL_REAL:
        c.DataType = ftFloat;
        c.Kind = K::Single;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        c.DataType = ftFloat;
        c.Kind = K::Double;
        break;
    case SQL_BIT:
        c.DataType = ftBoolean;
        c.Kind = K::Bit;
        break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        c.DataType = ftDate;
        c.Kind = K::Text;
        break;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case BW_SQL_SS_TIME2:
        c.DataType = ftTime;
        c.Kind = K::Text;
        break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        // Timestamps with more than millisecond precision (datetime2) keep their whole fraction in
        // the timestamp type; plain date-times (datetime, smalldatetime) are date-times.
        c.DataType = c.DecimalDigits > 3 || c.TypeName.compare(QStringLiteral("datetime2"), Qt::CaseInsensitive) == 0
                         ? ftTimeStamp
                         : ftDateTime;
        c.Kind = K::Text;
        break;
    case BW_SQL_SS_TIMESTAMPOFFSET:
        c.DataType = ftTimeStampOffset;
        c.Kind = K::Text;
        break;
    case SQL_BINARY:
        binary(ftBytes);
        break;
    case SQL_VARBINARY:
        binary(unlimited ? ftBlob : ftVarBytes);
        break;
    case SQL_LONGVARBINARY:
    case BW_SQL_SS_UDT:
        c.DataType = ftBlob;
        c.Kind = K::Binary;
        c.Long = true;
        break;
    case SQL_GUID:
        c.DataType = ftGuid;
        c.Kind = K::Text;
        break;
    case BW_SQL_SS_VARIANT:
        c.DataType = ftWideString;
        c.Kind = K::Text;
        c.Long = true;
        break;
    default:
        c.DataType = ftUnknown;
        c.Kind = K::Text;
        c.Long = true;
        break;
    }
    // Text renderings of numbers, dates and GUIDs are short and have a known bound.
    if (c.Kind == K::Text && !c.Long && c.DataType != ftString && c.DataType != ftFixedChar &&
        c.DataType != ftWideString && c.DataType != ftFixedWideChar && c.ColumnSize > 200)
        c.Long = true;
}
