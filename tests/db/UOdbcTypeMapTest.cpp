/*
 * Checks how the SQL Server provider turns an ODBC column description into a field data type, once
 * offline and once against a live server. One shared table pairs each SQL Server type with the SQL
 * type, column size, decimal digits and type name a driver reports for it, plus the field type
 * expected. The offline test passes those descriptions straight to DescribeColumn. The server test
 * creates a table with one column per row, opens an empty result over it and compares each field's
 * data type with the same expectations.
 */
#include "common/BwDatabaseFixture.h"

#include "db/UOdbcUtil.h"
#include "db/USQLServerUniProvider.h"
#include "db/UUniQuery.h"

namespace {
// A SQL Server type, how Microsoft's ODBC driver describes a result column of it, and the field data
// type the access layer gives it.
struct TSqlServerType {
    // The type as spelled in DDL; the server test builds its columns from it, and failure messages
    // name it.
    const char* Type;
    int SqlType;
    // A size of 0 stands for the (max) types, so size decides as well as SqlType: varchar with 50
    // gives ftString, with 0 gives ftMemo.
    qulonglong ColumnSize;
    int DecimalDigits;
    const char* TypeName;
    TFieldType Expected;
};

// A function-local static, so both tests read the same rows in the same order; the server test
// relies on row index i naming column c<i>.
const std::vector<TSqlServerType>& SqlServerTypes() {
    static const std::vector<TSqlServerType> types = {
        {"char(10)", SQL_CHAR, 10, 0, "char", ftFixedChar},
        {"varchar(50)", SQL_VARCHAR, 50, 0, "varchar", ftString},
        {"varchar(max)", SQL_VARCHAR, 0, 0, "varchar", ftMemo},
        {"text", SQL_LONGVARCHAR, 2147483647, 0, "text", ftMemo},
        {"nchar(10)", SQL_WCHAR, 10, 0, "nchar", ftFixedWideChar},
        {"nvarchar(50)", SQL_WVARCHAR, 50, 0, "nvarchar", ftWideString},
        {"nvarchar(max)", SQL_WVARCHAR, 0, 0, "nvarchar", ftWideMemo},
        {"ntext", SQL_WLONGVARCHAR, 1073741823, 0, "ntext", ftWideMemo},
        {"xml", BW_SQL_SS_XML, 0, 0, "xml", ftWideMemo},
        {"decimal(18,2)", SQL_DECIMAL, 18, 2, "decimal", ftFMTBcd},
        {"numeric(10,3)", SQL_NUMERIC, 10, 3, "numeric", ftFMTBcd},
        {"money", SQL_DECIMAL, 19, 4, "money", ftFMTBcd},
        {"smallmoney", SQL_DECIMAL, 10, 4, "smallmoney", ftFMTBcd},
        {"tinyint", SQL_TINYINT, 3, 0, "tinyint", ftWord},
        {"smallint", SQL_SMALLINT, 5, 0, "smallint", ftSmallint},
        {"int", SQL_INTEGER, 10, 0, "int", ftInteger},
        {"bigint", SQL_BIGINT, 19, 0, "bigint", ftLargeint},
        {"real", SQL_REAL, 24, 0, "real", ftFloat},
        {"float", SQL_FLOAT, 53, 0, "float", ftFloat},
        {"bit", SQL_BIT, 1, 0, "bit", ftBoolean},
        {"date", SQL_TYPE_DATE, 10, 0, "date", ftDate},
        {"time(7)", BW_SQL_SS_TIME2, 16, 7, "time", ftTime},
        {"datetime", SQL_TYPE_TIMESTAMP, 23, 3, "datetime", ftDateTime},
        {"smalldatetime", SQL_TYPE_TIMESTAMP, 16, 0, "smalldatetime", ftDateTime},
        {"datetime2(7)", SQL_TYPE_TIMESTAMP, 27, 7, "datetime2", ftTimeStamp},
        {"datetime2(0)", SQL_TYPE_TIMESTAMP, 19, 0, "datetime2", ftTimeStamp},
        {"datetimeoffset(7)", BW_SQL_SS_TIMESTAMPOFFSET, 34, 7, "datetimeoffset", ftTimeStampOffset},
        {"binary(16)", SQL_BINARY, 16, 0, "binary", ftBytes},
        {"timestamp", SQL_BINARY, 8, 0, "timestamp", ftBytes},
        {"varbinary(50)", SQL_VARBINARY, 50, 0, "varbinary", ftVarBytes},
        {"varbinary(max)", SQL_VARBINARY, 0, 0, "varbinary", ftBlob},
        {"image", SQL_LONGVARBINARY, 2147483647, 0, "image", ftBlob},
        {"uniqueidentifier", SQL_GUID, 36, 0, "uniqueidentifier", ftGuid},
        {"sql_variant", BW_SQL_SS_VARIANT, 8000, 0, "sql_variant", ftWideString},
        {"hierarchyid", BW_SQL_SS_UDT, 892, 0, "hierarchyid", ftBlob},
    };
    return types;
}
} // namespace

// The field data type of every SQL Server type, from the column description the driver gives.
TEST(OdbcTypeMapTest, SqlServerTypesLandInTheirFieldDataTypes) {
    // One provider serves every row, so no row may depend on state left by an earlier
    // DescribeColumn call.
    TSQLServerUniProvider provider;
    for (const TSqlServerType& t : SqlServerTypes()) {
        TUniColumnInfo column;
        column.SqlType = t.SqlType;
        column.ColumnSize = t.ColumnSize;
        column.DecimalDigits = t.DecimalDigits;
        column.TypeName = QString::fromLatin1(t.TypeName);
        // DescribeColumn sets DataType, and Long as checked below, from the four values set on
        // this fresh column.
        provider.DescribeColumn(column);
        // Names are compared rather than enum values so a failure prints readable types, and the
        // streamed Type shows which row failed.
        EXPECT_EQ(FieldTypeName(column.DataType), FieldTypeName(t.Expected)) << t.Type;
    }
    // A SQL type code outside the table falls back to ftUnknown and is marked Long.
    TUniColumnInfo unknown;
    unknown.SqlType = 12345;
    provider.DescribeColumn(unknown);
    EXPECT_EQ(unknown.DataType, ftUnknown);
    EXPECT_TRUE(unknown.Long);
}

namespace {
struct OdbcTypeMapServerTest : TDatabaseTest {};
} // namespace

// The same table against a real server: a result column of each type.
TEST_P(OdbcTypeMapServerTest, ServerColumnsLandInTheirFieldDataTypes) {
    // Table indices of the columns actually created, so result field k can be matched to its row
    // when hierarchyid is left out.
    std::vector<size_t> tested;
    QStringList columns;
    for (size_t i = 0; i < SqlServerTypes().size(); ++i) {
        // A server without hierarchyid would reject the whole create table, so that one row is
        // dropped there.
        if (QByteArray(SqlServerTypes()[i].Type) == "hierarchyid" && ServerLacks(TServerGap::HierarchyId))
            continue;
        tested.push_back(i);
        // For example row 0 gives "c0 char(10)".
        columns << QStringLiteral("c%1 %2").arg(i).arg(QString::fromLatin1(SqlServerTypes()[i].Type));
    }
    Exec(QStringLiteral("create table types (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    TUniQuery q;
    q.SetConnection(&Conn());
    // "where 1=0" returns no rows but still describes every column.
    q.SetSQL(QStringLiteral("select * from types where 1=0"));
    q.Open();
    // An ASSERT, because the loop below indexes Fields up to tested.size() and would run past a
    // shorter result.
    ASSERT_EQ(size_t(q.FieldCount()), tested.size());
    for (size_t k = 0; k < tested.size(); ++k)
        EXPECT_EQ(FieldTypeName(q.Fields(int(k))->DataType()), FieldTypeName(SqlServerTypes()[tested[k]].Expected))
            << SqlServerTypes()[tested[k]].Type;
}

// Runs against the SQL Server provider only, under the fixed name "MsSql".
INSTANTIATE_TEST_SUITE_P(Db, OdbcTypeMapServerTest, ::testing::Values(kMsSqlProvider),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("MsSql"); });
