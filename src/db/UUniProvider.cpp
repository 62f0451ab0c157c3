#include "db/UUniProvider.h"

#include "db/UOdbcUtil.h"

namespace {
// Character and binary columns up to these sizes are fetched into bound buffers in blocks; larger
// ones, and those without a size, are read whole in parts.
constexpr qulonglong kMaxBoundCharacters = 4000;
constexpr qulonglong kMaxBoundBytes = 8000;

using K = TUniValueKind;

// How a column's values are read: into bound buffers up to a size limit of characters or bytes, always
// bound (fixed-size values), or always whole in parts.
enum class TReading { Characters, Bytes, Bound, Whole };

// One ODBC SQL type code and the field data type its columns get.
struct TOdbcTypeMapping {
    int SqlType;
    TFieldType DataType;
    // For columns without a size limit ((n)varchar(max), varbinary(max)), which are large objects.
    TFieldType UnlimitedDataType;
    // For timestamps finer than milliseconds (datetime2), which keep their whole fraction; ftUnknown
    // where it does not apply.
    TFieldType FineFractionDataType;
    K Kind;
    TReading Reading;
};

// The one table from the drivers' SQL type codes to field data types. The comment of each row names
// the SQL Server types its code stands for (as Microsoft's drivers and FreeTDS report them); other
// databases' drivers use the same codes for their own types.
const TOdbcTypeMapping kOdbcTypes[] = {
    {SQL_CHAR, ftFixedChar, ftFixedChar, ftUnknown, K::Text, TReading::Characters},        // char(n)
    {SQL_VARCHAR, ftString, ftMemo, ftUnknown, K::Text, TReading::Characters},             // varchar(n), varchar(max)
    {SQL_LONGVARCHAR, ftMemo, ftMemo, ftUnknown, K::Text, TReading::Whole},                // text
    {SQL_WCHAR, ftFixedWideChar, ftFixedWideChar, ftUnknown, K::Text, TReading::Characters}, // nchar(n)
    {SQL_WVARCHAR, ftWideString, ftWideMemo, ftUnknown, K::Text, TReading::Characters},    // nvarchar(n), nvarchar(max)
    {SQL_WLONGVARCHAR, ftWideMemo, ftWideMemo, ftUnknown, K::Text, TReading::Whole},       // ntext
    {BW_SQL_SS_XML, ftWideMemo, ftWideMemo, ftUnknown, K::Text, TReading::Whole},          // xml
    // Exact decimals travel as text: no binary floating point ever touches them.
    {SQL_DECIMAL, ftFMTBcd, ftFMTBcd, ftUnknown, K::Text, TReading::Bound},                // decimal, money, smallmoney
    {SQL_NUMERIC, ftFMTBcd, ftFMTBcd, ftUnknown, K::Text, TReading::Bound},                // numeric
    {SQL_SMALLINT, ftSmallint, ftSmallint, ftUnknown, K::Int64, TReading::Bound},          // smallint
    {SQL_INTEGER, ftInteger, ftInteger, ftUnknown, K::Int64, TReading::Bound},             // int
    {SQL_TINYINT, ftWord, ftWord, ftUnknown, K::Int64, TReading::Bound},                   // tinyint
    {SQL_BIGINT, ftLargeint, ftLargeint, ftUnknown, K::Int64, TReading::Bound},            // bigint
    {SQL_REAL, ftFloat, ftFloat, ftUnknown, K::Single, TReading::Bound},                   // real
    {SQL_FLOAT, ftFloat, ftFloat, ftUnknown, K::Double, TReading::Bound},                  // float
    {SQL_DOUBLE, ftFloat, ftFloat, ftUnknown, K::Double, TReading::Bound},                 // float (some drivers)
    {SQL_BIT, ftBoolean, ftBoolean, ftUnknown, K::Bit, TReading::Bound},                   // bit
    {SQL_TYPE_DATE, ftDate, ftDate, ftUnknown, K::Date, TReading::Bound},                  // date
    {SQL_DATE, ftDate, ftDate, ftUnknown, K::Date, TReading::Bound},                       // date (ODBC 2 drivers)
    {SQL_TYPE_TIME, ftTime, ftTime, ftUnknown, K::Time, TReading::Bound},                  // time (FreeTDS, older)
    {SQL_TIME, ftTime, ftTime, ftUnknown, K::Time, TReading::Bound},                       // time (ODBC 2 drivers)
    {BW_SQL_SS_TIME2, ftTime, ftTime, ftUnknown, K::Time, TReading::Bound},                // time
    // datetime and smalldatetime are date-times; datetime2 keeps its whole fraction as a timestamp.
    {SQL_TYPE_TIMESTAMP, ftDateTime, ftDateTime, ftTimeStamp, K::TimeStamp, TReading::Bound},   // datetime, smalldatetime, datetime2
    {SQL_TIMESTAMP, ftDateTime, ftDateTime, ftTimeStamp, K::TimeStamp, TReading::Bound},        // the same (ODBC 2 drivers)
    {BW_SQL_SS_TIMESTAMPOFFSET, ftTimeStampOffset, ftTimeStampOffset, ftUnknown, K::TimeStampOffset, TReading::Bound}, // datetimeoffset
    {SQL_BINARY, ftBytes, ftBytes, ftUnknown, K::Binary, TReading::Bytes},                 // binary(n), timestamp/rowversion
    {SQL_VARBINARY, ftVarBytes, ftBlob, ftUnknown, K::Binary, TReading::Bytes},            // varbinary(n), varbinary(max)
    {SQL_LONGVARBINARY, ftBlob, ftBlob, ftUnknown, K::Binary, TReading::Whole},            // image
    {BW_SQL_SS_UDT, ftBlob, ftBlob, ftUnknown, K::Binary, TReading::Whole},                // hierarchyid, geometry, geography
    {SQL_GUID, ftGuid, ftGuid, ftUnknown, K::Text, TReading::Bound},                       // uniqueidentifier
    {BW_SQL_SS_VARIANT, ftWideString, ftWideString, ftUnknown, K::Text, TReading::Whole},  // sql_variant
};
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
    const TOdbcTypeMapping* mapping = nullptr;
    for (const TOdbcTypeMapping& row : kOdbcTypes)
        if (row.SqlType == c.SqlType)
            mapping = &row;
    if (!mapping) {
        // A type this table does not know is read whole as text.
        c.DataType = ftUnknown;
        c.Kind = K::Text;
        c.Long = true;
        return;
    }
    // (n)varchar(max) and varbinary(max) come as variable types without a size (or with a huge one):
    // they are large objects.
    const bool unlimited = c.ColumnSize == 0 || c.ColumnSize >= 0x3FFFFFFF;
    const bool fineFraction =
        c.DecimalDigits > 3 || c.TypeName.compare(QStringLiteral("datetime2"), Qt::CaseInsensitive) == 0;
    c.DataType = mapping->FineFractionDataType != ftUnknown && fineFraction ? mapping->FineFractionDataType
                 : unlimited                                               ? mapping->UnlimitedDataType
                                                                           : mapping->DataType;
    c.Kind = mapping->Kind;
    switch (mapping->Reading) {
    case TReading::Characters:
        c.Long = c.ColumnSize == 0 || c.ColumnSize > kMaxBoundCharacters;
        break;
    case TReading::Bytes:
        c.Long = c.ColumnSize == 0 || c.ColumnSize > kMaxBoundBytes;
        break;
    case TReading::Bound:
        c.Long = false;
        break;
    case TReading::Whole:
        c.Long = true;
        break;
    }
    // Text renderings of numbers, dates and GUIDs are short and have a known bound.
    if (c.Kind == K::Text && !c.Long && c.DataType != ftString && c.DataType != ftFixedChar &&
        c.DataType != ftWideString && c.DataType != ftFixedWideChar && c.ColumnSize > 200)
        c.Long = true;
}
