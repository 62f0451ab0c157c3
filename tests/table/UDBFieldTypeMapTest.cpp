/*
 * Tests how column types are translated when a table moves between database kinds. TDBFieldTypeMap
 * turns a source column type text into a destination type text, either alone with ConvertType or
 * for a whole name=value list with MapTypes. TFieldDataTypeMap turns a field data type name such
 * as ftInteger into a destination type, and TTableCreateHelper applies that to every field of a
 * query. Each map needs its database types set before use; with none set, the results are empty
 * texts. Lists are built with Types and compared with Values, and tests that change the global
 * settings restore them through TConfigScope.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "platform/UConfigSettings.h"
#include "table/UDBFieldTypeMap.h"
#include "table/UFieldDataTypeMap.h"
#include "table/UTableCreateHelper.h"

#include <gtest/gtest.h>

namespace {
// A type map whose destination server has a chosen version.
class TVersionedTypeMap : public TDBFieldTypeMap {
public:
    explicit TVersionedTypeMap(int version) : FVersion(version) {}
    // Replaces the version the map would otherwise look up, so a test can pick a server with or
    // without the (MAX) types and needs no connection.
    int GetDestServerVersion() const override { return FVersion; }

private:
    int FVersion;
};

// Names the entries c0, c1, … in input order, so two lists built from the same number of types
// have equal names and only their values differ.
TNameValueList Types(const QStringList& types) {
    TNameValueList list;
    for (qsizetype i = 0; i < types.size(); ++i)
        list.SetValue(QStringLiteral("c%1").arg(i), types.at(i));
    return list;
}

// Keeps the values in list order and drops the names, so a mapped list can be compared with a
// plain list of expected types.
QStringList Values(const TNameValueList& list) {
    QStringList values;
    for (qsizetype i = 0; i < list.Count(); ++i)
        values << list.ValueFromIndex(i);
    return values;
}

// Copies the current global settings when the scope is made and puts them back in its destructor,
// so a change to DefaultFieldType does not reach later tests.
struct TConfigScope {
    TConfigSettings Saved = TConfigSettings::Current();
    ~TConfigScope() { TConfigSettings::Set(Saved); }
};
} // namespace

// With equal database keys the type texts pass through unchanged on version 10. On version 8 only
// the three (MAX) types change, to NTEXT, TEXT and IMAGE, whatever the case of MAX, and every
// other type is left alone.
TEST(DBFieldTypeMapTest, SameTypeTextsPassUnlessTheServerPredatesMax) {
    const QStringList types = {"nvarchar(MAX)",    "varchar(max)",  "VARBINARY(MAX)", "decimal(18,2)",
                               "uniqueidentifier", "nvarchar(100)", "datetime2"};
    TVersionedTypeMap modern(10);
    modern.SetSourceDBType(QStringLiteral("MsSql"));
    modern.SetDestDBType(QStringLiteral("MsSql"));
    // The database type text is normalised to a key, so MsSql here and SQL Server below both come
    // out as mssql.
    EXPECT_EQ(modern.SourceKey(), QStringLiteral("mssql"));
    EXPECT_EQ(Values(modern.MapTypes(Types(types))), types);

    TVersionedTypeMap old(8);
    old.SetSourceDBType(QStringLiteral("SQL Server"));
    old.SetDestDBType(QStringLiteral("SQL Server"));
    EXPECT_EQ(old.DestKey(), QStringLiteral("mssql"));
    const TNameValueList mapped = old.MapTypes(Types(types));
    EXPECT_EQ(Values(mapped), QStringList({"NTEXT", "TEXT", "IMAGE", "decimal(18,2)", "uniqueidentifier",
                                           "nvarchar(100)", "datetime2"}));
    // Mapping changes values only; each column keeps its name and its position.
    EXPECT_EQ(mapped.Names(), Types(types).Names());

    // A map with no database types gives one empty text per column instead of throwing.
    TDBFieldTypeMap unset;
    EXPECT_EQ(Values(unset.MapTypes(Types({"int", "bit"}))), QStringList({"", ""}));
    EXPECT_EQ(unset.ConvertType(QStringLiteral("int")), QString());
}

// The major version is the number before the first dot of the first dotted number, so the 2000 in
// the third text is skipped and 8 is taken. A text with no dotted number, or an empty text, throws
// EConvertError.
TEST(DBFieldTypeMapTest, ServerVersionFromTheFirstDottedNumber) {
    struct TCase {
        QString Text;
        int Version;
    };
    const std::vector<TCase> cases = {
        {"Microsoft SQL Server 10.50.1600", 10},
        {"Microsoft SQL Server 15.00.2000", 15},
        {"Microsoft SQL Server 2000 - 8.00.2039 (Intel X86)", 8},
        // Azure SQL Database and compatible servers name their product differently.
        {"Microsoft SQL Azure 12.00.2000", 12},
        {"Microsoft SQL Azure (RTM) - 12.0.2000.8 Jul 2023", 12},
        {"SQLite 3.40.1", 3},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TDBFieldTypeMap::MajorVersion(c.Text), c.Version) << c.Text.toStdString();
    EXPECT_THROW(TDBFieldTypeMap::MajorVersion(QStringLiteral("Microsoft SQL Server")), EConvertError);
    EXPECT_THROW(TDBFieldTypeMap::MajorVersion(QString()), EConvertError);

    TDBFieldTypeMap map; // no destination database and no run target
    // With nothing to ask, the destination version falls back to 12.
    EXPECT_EQ(map.GetDestServerVersion(), 12);
}

// What a table copied from SQL Server to SQLite is created with, and back.
TEST(DBFieldTypeMapTest, ConvertsBetweenSqlServerAndSqlite) {
    struct TCase {
        QString Source;
        QString Dest;
    };
    // Toward SQLite, small integer types widen to int and smallmoney to money; decimal(18,0) has
    // scale 0 and becomes bigint, while decimal(18,2) keeps its size and numeric becomes decimal.
    // Long text types become text, binary types become blob with their length, and varbinary(MAX)
    // and image become plain blob.
    const std::vector<TCase> toSqlite = {
        {"bigint", "bigint"},
        {"int", "int"},
        {"smallint", "int"},
        {"tinyint", "int"},
        {"bit", "bit"},
        {"decimal(18,2)", "decimal(18,2)"},
        {"decimal(18,0)", "bigint"},
        {"numeric(10,3)", "decimal(10,3)"},
        {"money", "money"},
        {"smallmoney", "money"},
        {"float", "float"},
        {"real", "real"},
        {"char(10)", "char(10)"},
        {"nchar(10)", "nchar(10)"},
        {"varchar(50)", "varchar(50)"},
        {"nvarchar(50)", "nvarchar(50)"},
        {"varchar(MAX)", "text"},
        {"nvarchar(MAX)", "text"},
        {"text", "text"},
        {"ntext", "text"},
        {"xml", "text"},
        {"sql_variant", "text"},
        {"hierarchyid", "text"},
        {"date", "date"},
        {"datetime", "datetime"},
        {"smalldatetime", "datetime"},
        {"datetime2", "datetime"},
        {"time", "time"},
        {"datetimeoffset", "datetimeoffset"},
        {"uniqueidentifier", "uniqueidentifier"},
        {"binary(16)", "blob(16)"},
        {"varbinary(50)", "blob(50)"},
        {"varbinary(MAX)", "blob"},
        {"image", "blob"},
    };
    TDBFieldTypeMap map;
    map.SetSourceDBType(QStringLiteral("MsSql"));
    map.SetDestDBType(QStringLiteral("Sqlite"));
    for (const TCase& c : toSqlite)
        EXPECT_EQ(map.ConvertType(c.Source), c.Dest) << c.Source.toStdString();

    // Toward SQL Server, text types become Unicode types with their length, and a length of 5000
    // gives nvarchar(MAX). INTEGER becomes bigint, REAL and double become float, and decimal or
    // numeric without a size become float. Empty and unknown types become nvarchar(MAX), and any
    // blob becomes varbinary(MAX), while binary(16) keeps its size.
    const std::vector<TCase> toMsSql = {
        {"INTEGER", "bigint"},
        {"int", "int"},
        {"bigint", "bigint"},
        {"boolean", "bit"},
        {"bit", "bit"},
        {"REAL", "float"},
        {"double", "float"},
        {"float", "float"},
        {"decimal(12,3)", "decimal(12,3)"},
        {"numeric", "float"},
        {"decimal", "float"},
        {"money", "money"},
        {"TEXT", "nvarchar(MAX)"},
        {"clob", "nvarchar(MAX)"},
        {"varchar(50)", "nvarchar(50)"},
        {"VARCHAR", "nvarchar(MAX)"},
        {"nvarchar(5000)", "nvarchar(MAX)"},
        {"char(10)", "nchar(10)"},
        {"nchar(5000)", "nvarchar(MAX)"},
        {"", "nvarchar(MAX)"},
        {"whatever", "nvarchar(MAX)"},
        {"BLOB", "varbinary(MAX)"},
        {"blob(50)", "varbinary(MAX)"},
        {"binary(16)", "binary(16)"},
        {"date", "date"},
        {"time", "time"},
        {"datetime", "datetime2"},
        {"timestamp", "datetime2"},
        {"uniqueidentifier", "uniqueidentifier"},
        {"guid", "uniqueidentifier"},
        {"xml", "xml"},
    };
    TDBFieldTypeMap back;
    back.SetSourceDBType(QStringLiteral("SQLite"));
    back.SetDestDBType(QStringLiteral("SQL Server"));
    for (const TCase& c : toMsSql)
        EXPECT_EQ(back.ConvertType(c.Source), c.Dest) << c.Source.toStdString();

    // Different texts for the two sides take the conversion road, even for one database type.
    TDBFieldTypeMap mixed;
    mixed.SetSourceDBType(QStringLiteral("MsSql"));
    mixed.SetDestDBType(QStringLiteral("SQL Server"));
    // On this road uniqueidentifier comes out as varchar(255) and char(0) as char(255), where
    // equal texts on both sides would have passed both through unchanged.
    EXPECT_EQ(
        Values(mixed.MapTypes(Types({"nvarchar(50)", "varbinary(MAX)", "uniqueidentifier", "char(0)"}))),
        QStringList({"nvarchar(50)", "varbinary(MAX)", "varchar(255)", "char(255)"}));

    // On SQL Server 2000 the (MAX) types become their old forms after conversion too.
    TVersionedTypeMap old(8);
    old.SetSourceDBType(QStringLiteral("Sqlite"));
    old.SetDestDBType(QStringLiteral("MsSql"));
    // The version-8 rule runs after the conversion: text and blob first become nvarchar(MAX) and
    // varbinary(MAX), then NTEXT and IMAGE.
    EXPECT_EQ(Values(old.MapTypes(Types({"text", "blob", "int"}))), QStringList({"NTEXT", "IMAGE", "int"}));
}

// Each field data type gets one destination type per database. Many kinds, among them ftSmallint,
// ftBCD and ftUnknown, give varchar(255) for SQL Server. The Unicode kinds ftWideMemo and
// ftFixedWideChar keep nvarchar forms, and ftInteger and ftFloat differ between the two databases.
TEST(FieldDataTypeMapTest, QueryColumnsGetDestinationTypes) {
    TConfigScope scope;
    struct TCase {
        const char* FieldType;
        const char* MsSql;
        const char* Sqlite;
    };
    const std::vector<TCase> cases = {
        {"ftWideString", "nvarchar(255)", "text"},
        {"ftString", "varchar(255)", "text"},
        {"ftGuid", "uniqueidentifier", "uniqueidentifier"},
        {"ftLargeint", "bigint", "bigint"},
        {"ftMemo", "varchar(MAX)", "text"},
        {"ftInteger", "int", "integer"},
        {"ftBoolean", "bit", "bit"},
        {"ftBytes", "binary", "blob"},
        {"ftBlob", "varbinary(MAX)", "blob"},
        {"ftFloat", "float", "double"},
        {"ftDate", "datetime", "date"},
        {"ftTime", "datetime", "time"},
        {"ftDateTime", "datetime", "datetime"},
        {"ftTimeStamp", "datetime", "datetime"},
        {"ftSmallint", "varchar(255)", "integer"},
        {"ftWord", "varchar(255)", "integer"},
        {"ftBCD", "varchar(255)", "decimal"},
        {"ftFMTBcd", "varchar(255)", "decimal"},
        {"ftCurrency", "varchar(255)", "money"},
        {"ftAutoInc", "varchar(255)", "integer"},
        {"ftFixedChar", "varchar(255)", "text"},
        {"ftUnknown", "varchar(255)", "text"},
        // Unicode text keeps a Unicode type.
        {"ftWideMemo", "nvarchar(MAX)", "text"},
        {"ftFixedWideChar", "nvarchar(255)", "text"},
    };
    TFieldDataTypeMap msSql;
    msSql.SetDestDBType(QStringLiteral("MsSql"));
    TFieldDataTypeMap sqlite;
    sqlite.SetDestDBType(QStringLiteral("SQLite"));
    for (const TCase& c : cases) {
        EXPECT_EQ(msSql.GetDBType(QString::fromLatin1(c.FieldType)), QString::fromLatin1(c.MsSql))
            << c.FieldType;
        EXPECT_EQ(sqlite.GetDBType(QString::fromLatin1(c.FieldType)), QString::fromLatin1(c.Sqlite))
            << c.FieldType;
    }
    // A map with no destination type gives an empty text.
    EXPECT_EQ(TFieldDataTypeMap().GetDBType(QStringLiteral("ftInteger")), QString());

    // The map was made before this change and still picks it up, so the default is read at lookup
    // time. ftString follows it, while ftWideString keeps its own nvarchar(255).
    TConfigSettings settings = TConfigSettings::Current();
    settings.DefaultFieldType = QStringLiteral("nvarchar(400)");
    TConfigSettings::Set(settings);
    EXPECT_EQ(msSql.GetDBType(QStringLiteral("ftString")), QStringLiteral("nvarchar(400)"));
    EXPECT_EQ(msSql.GetDBType(QStringLiteral("ftWideString")), QStringLiteral("nvarchar(255)"));
}

// MapQueryFields fills MappedFields with each field's name and the destination type of its field
// type, in input order. The second call leaves three lines, so the list is rebuilt rather than
// added to.
TEST(TableCreateHelperTest, MapsAQuerysFieldTypes) {
    TTableCreateHelper helper;
    TNameValueList fields;
    fields.SetValue(QStringLiteral("Id"), QStringLiteral("ftLargeint"));
    fields.SetValue(QStringLiteral("Name"), QStringLiteral("ftWideString"));
    fields.SetValue(QStringLiteral("Stamp"), QStringLiteral("ftTimeStamp"));
    helper.MapQueryFields(fields, QStringLiteral("MsSql"));
    EXPECT_EQ(helper.MappedFields.Lines(),
              QStringList({"Id=bigint", "Name=nvarchar(255)", "Stamp=datetime"}));
    helper.MapQueryFields(fields, QStringLiteral("SQLite"));
    EXPECT_EQ(helper.MappedFields.Lines(), QStringList({"Id=bigint", "Name=text", "Stamp=datetime"}));
}
