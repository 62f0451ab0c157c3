/*
 * Exercises the table-structure layer: the case-blind name=value list and bool-text reader, then
 * TTableStruct's field data types, source-to-destination column pairing, date-parser choice by
 * database type and the reading of sample rows into date formats, numeric fields and field types.
 * The last group runs TDBTableStruct against a fresh Sqlite file in a temporary folder. It checks
 * that structure is read from a table and from a query, and that query text is sent unchanged,
 * agreeing with what TUniDBReader reports for the same SQL.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "parsing/UDateFormatMatcher.h"
#include "parsing/UMsSqlDateFormatParser.h"
#include "parsing/USqliteDateFormatParser.h"
#include "platform/URegionalSettings.h"
#include "readers/UUniDBReader.h"
#include "table/UDBTableStruct.h"

#include <QLocale>
#include <gtest/gtest.h>

// Setting "NAME" replaces the value of the existing "Name" entry in place, keeping its first
// spelling and position, so the list stays two lines long. A missing name reads as a null QString.
// Removing "name" drops "Name" without regard to case, which moves "Id" to index 0.
TEST(NameValueListTest, LooksNamesUpWithoutCaseAndKeepsTheirOrder) {
    TNameValueList list;
    list.SetValue(QStringLiteral("Name"), QStringLiteral("nvarchar(50)"));
    list.SetValue(QStringLiteral("Id"), QStringLiteral("int"));
    list.SetValue(QStringLiteral("NAME"), QStringLiteral("nvarchar(60)"));
    EXPECT_EQ(list.Lines(), QStringList({"Name=nvarchar(60)", "Id=int"}));
    EXPECT_EQ(list.Value(QStringLiteral("id")), QStringLiteral("int"));
    EXPECT_EQ(list.Value(QStringLiteral("none")), QString());
    list.Remove(QStringLiteral("name"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("ID")), 0);
    // FromLines splits each line at its first '=' only, so "a=b=c" keeps "b=c" as its value, and a
    // line with no '=' becomes a name with an empty value.
    EXPECT_EQ(TNameValueList::FromLines({"a=b=c", "d"}).Lines(), QStringList({"a=b=c", "d="}));

    struct TCase {
        const char* Text;
        bool Value;
    };
    // Any nonzero number counts as true, including -1, 2 and 0.5. Any case of "true" counts, with
    // blanks trimmed. "-0", "nan", "yes" and the empty string all read as false.
    for (const TCase& c : std::vector<TCase>{{"-1", true},
                                             {"1", true},
                                             {"2", true},
                                             {"0.5", true},
                                             {"true", true},
                                             {"TRUE", true},
                                             {" True ", true},
                                             {"0", false},
                                             {"false", false},
                                             {"", false},
                                             {"yes", false},
                                             {"nan", false},
                                             {"-0", false}})
        EXPECT_EQ(ReadBoolText(QString::fromLatin1(c.Text)), c.Value) << c.Text;
}

namespace {
// Sets the field names first, then gives each of the first types.size() names its type by
// position. Names beyond the type list stay untyped, and a type list longer than the names would
// run past names.at.
void SetTypes(TTableStruct& s, const QStringList& names, const std::vector<TFieldType>& types) {
    s.SetFieldNames(names);
    for (size_t i = 0; i < types.size(); ++i)
        s.AddFieldDataType(names.at(qsizetype(i)), types[i]);
}
} // namespace

// A new structure loads with "Replace" and the plain TDateFormatParser. Giving a field a second
// data type throws rather than overwriting the first.
TEST(TableStructTest, ClearTypesAndLookups) {
    TTableStruct s;
    EXPECT_EQ(s.LoadType, QStringLiteral("Replace"));
    EXPECT_EQ(s.DateFormatParser()->ClassName(), QStringLiteral("TDateFormatParser"));
    s.SetFieldNames({"Id", "Born", "Name"});
    s.AddFieldDataType(QStringLiteral("Id"), ftInteger);
    s.AddFieldDataType(QStringLiteral("Born"), ftTimeStamp);
    s.AddFieldDataType(QStringLiteral("Name"), ftWideString);
    EXPECT_THROW(s.AddFieldDataType(QStringLiteral("Id"), ftString), Exception);
    // The type list comes out in FieldNames order, with each type written under its enum name.
    EXPECT_EQ(s.GetFieldTypeList().Lines(),
              QStringList({"Id=ftInteger", "Born=ftTimeStamp", "Name=ftWideString"}));
    // ftTimeStamp counts as a date-time type for IsDateTimeField.
    EXPECT_TRUE(s.IsDateTimeField(QStringLiteral("Born")));
    EXPECT_FALSE(s.IsDateTimeField(QStringLiteral("Name")));
    // The data types are keyed with case; a selected name spelled otherwise is an error.
    EXPECT_THROW(s.IsDateTimeField(QStringLiteral("born")), Exception);
    // "ID" has no data type because "Id" is keyed with case, so building the type list for the new
    // field names throws.
    s.SetFieldNames({"ID"});
    EXPECT_THROW(s.GetFieldTypeList(), Exception);

    // The table date format matcher reads the structure.
    TTableDateFormatMatcher matcher(&s);
    EXPECT_TRUE(matcher.IsDateField(QStringLiteral("Born")));
    EXPECT_FALSE(matcher.IsDateField(QStringLiteral("born")));
    EXPECT_EQ(matcher.GetParser(), s.DateFormatParser());

    s.SchemaName = QStringLiteral("dbo");
    s.LoadType = QStringLiteral("Upsert");
    s.UpdateKey = QStringLiteral("Id");
    s.DateFormats.SetValue(QStringLiteral("Born"), QStringLiteral("auto detect"));
    // Clear brings LoadType back to "Replace" and empties the key, schema, date formats, field
    // names and data types.
    s.Clear();
    EXPECT_EQ(s.LoadType, QStringLiteral("Replace"));
    EXPECT_TRUE(s.UpdateKey.isEmpty() && s.SchemaName.isEmpty() && s.DateFormats.IsEmpty() &&
                s.FieldNames.isEmpty());
    EXPECT_FALSE(s.HasFieldDataType(QStringLiteral("Id")));
}

// Without a column map the destination takes the source's columns by name, else by position when the
// numbers agree; a smaller source whose names do not fit, or a pairing by position that crosses a
// column of the same name, is refused. A larger source keeps every column for the item's count check.
TEST(TableStructTest, MatchSourceColumnsByNameOrPosition) {
    // "rid" is a destination column that none of the name-matched sources supply. For example,
    // {"id","a","b"} is smaller than the destination and every name fits without regard to case,
    // so it pairs by name and keeps the destination spelling "ID". {"k","l","m","n"} fits no name
    // but has four columns, so it pairs by position.
    const QStringList dest = {"rid", "ID", "a", "b"};
    const struct {
        QStringList Source;
        QStringList Chosen; // empty: refused
    } cases[] = {
        {{"id", "a", "b"}, {"ID", "a", "b"}},
        {{"b", "ID"}, {"b", "ID"}},
        {{"rid", "id", "a", "b"}, {"rid", "ID", "a", "b"}},
        {{"k", "l", "m", "n"}, {"rid", "ID", "a", "b"}},
        {{"x", "y", "z", "v", "w"}, {"rid", "ID", "a", "b"}},
        {{"id", "x", "y"}, {}},
        {{"id", "id", "a", "b"}, {}}, // two source columns for one destination column; by position id crosses
        {{"a", "x", "y", "z"}, {}},   // by position a would go to rid
    };
    // Each case builds a fresh structure in which FieldNames starts as the whole destination, so
    // MatchSourceColumns has every column to choose from.
    for (const auto& c : cases) {
        TTableStruct s;
        s.TableName = QStringLiteral("t");
        s.AllFieldNames = dest;
        s.FieldNames = dest;
        if (c.Chosen.isEmpty()) {
            EXPECT_THROW(s.MatchSourceColumns(c.Source), Exception) << c.Source.join(QLatin1Char(',')).toStdString();
            continue;
        }
        s.MatchSourceColumns(c.Source);
        EXPECT_EQ(s.FieldNames, c.Chosen) << c.Source.join(QLatin1Char(',')).toStdString();
    }
    // SchemaName is set here only so the message below names the table as "dbo.t".
    TTableStruct s;
    s.SchemaName = QStringLiteral("dbo");
    s.TableName = QStringLiteral("t");
    s.AllFieldNames = dest;
    try {
        s.MatchSourceColumns({QStringLiteral("id"), QStringLiteral("x")});
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("The source columns (id, x) cannot be paired with the columns (rid, ID, a, b) of the "
                                 "destination table dbo.t: not every source column has a destination column of its "
                                 "name, and their numbers differ (2 and 4); no row was written. Name the destination "
                                 "column of each source column in the session's column map (DestFields)."));
    }
}

// SetDBType turns the type name into a parser class. "MsSql" and "Sqlite" get their own parsers,
// and an empty type gets the base parser.
TEST(TableStructTest, DatabaseTypeChoosesTheDateParser) {
    TTableStruct s;
    s.SetDBType(QStringLiteral("MsSql"));
    EXPECT_EQ(s.DBType(), QStringLiteral("MsSql"));
    TDateFormatParser* msSql = s.DateFormatParser();
    EXPECT_NE(dynamic_cast<TMsSqlDateFormatParser*>(msSql), nullptr);
    // Setting the same type again keeps the very same parser object, as the pointer comparison
    // shows.
    s.SetDBType(QStringLiteral("MsSql"));
    EXPECT_EQ(s.DateFormatParser(), msSql) << "the same key keeps its parser";
    s.SetDBType(QStringLiteral("Sqlite"));
    EXPECT_NE(dynamic_cast<TSqliteDateFormatParser*>(s.DateFormatParser()), nullptr);
    s.SetDBType(QString());
    EXPECT_EQ(s.DateFormatParser()->ClassName(), QStringLiteral("TDateFormatParser"));
    try {
        // A type with no parser class throws with the class name it looked for.
        s.SetDBType(QStringLiteral("Oracle"));
        FAIL() << "Oracle has no parser";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Can not find class type: UOracleDateFormatParser.TOracleDateFormatParser"));
    }
    // The failed change leaves DBType at its previous value, the empty one set just before.
    EXPECT_EQ(s.DBType(), QString()) << "a failed change keeps the old type";
}

// Only date columns marked "auto detect" are filled from the sample. Columns that already have a
// fixed format keep it.
TEST(TableStructTest, WriterSampleDetectsAutoDetectColumnsOnly) {
    // Pins the regional settings to US English for the whole test, so the formats detected below
    // do not depend on the machine's locale.
    TRegionalSettingsScope regional(QLocale(QLocale::English, QLocale::UnitedStates));
    TTableStruct s;
    SetTypes(s, {"Id", "Born", "Seen"}, {ftInteger, ftDateTime, ftDateTime});
    s.SetDBType(QStringLiteral("MsSql"));
    const QList<QStringList> rows = {
        {"1", "2020-01-15", "15.01.2020"}, {"2", "", "N/A"}, {"3", "16.01.2020", "x"}};

    // With only a fixed format present, HasAutoDetectDateFormat is false and reading the sample
    // leaves the formats as they were.
    s.DateFormats.SetValue(QStringLiteral("Seen"), QStringLiteral("mm/dd/yyyy"));
    EXPECT_FALSE(s.HasAutoDetectDateFormat());
    s.ReadSourceSample(rows);
    EXPECT_EQ(s.DateFormats.Lines(), QStringList({"Seen=mm/dd/yyyy"})) << "fixed formats stay";

    // The key "born" with "Auto Detect" is found for the field "Born" and still counts as auto
    // detect, so both the key and the marker are compared without case.
    s.DateFormats.SetValue(QStringLiteral("born"), QStringLiteral("Auto Detect"));
    EXPECT_TRUE(s.HasAutoDetectDateFormat());
    s.ReadSourceSample(rows);
    // The result is stored under "Born", replacing the marker, while "Seen" keeps its fixed
    // format.
    EXPECT_EQ(s.DateFormats.Value(QStringLiteral("Born")), QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(s.DateFormats.Value(QStringLiteral("Seen")), QStringLiteral("mm/dd/yyyy"));

    // Moving Born to index 2 puts it past a two-column sample, so reading that sample must throw.
    // The message gives the index and the count minus one, 2 - 1.
    s.SetFieldNames({"Id", "Seen", "Born"});
    s.DateFormats.SetValue(QStringLiteral("Born"), QStringLiteral("auto detect"));
    try {
        s.ReadSourceSample({{"1", "2"}});
        FAIL() << "the column lies beyond the sample";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TTableStruct.ReadSourceSample, FieldName: born FieldIndex: 2 "
                                              ">  Source Column Count: 2 - 1"));
    }
}

// The to-file sample read rebuilds NumericFields and DateFormats from scratch, which is why the
// "old" entries set up front disappear.
TEST(TableStructTest, FileSampleFindsDatesAndNumbers) {
    TRegionalSettingsScope regional(QLocale(QLocale::English, QLocale::UnitedStates));
    TTableStruct s;
    s.SetDBType(QStringLiteral("MsSql"));
    s.SetFieldNames({"Amount", "When", "Empty", "Code", "Stamp"});
    s.NumericFields << QStringLiteral("old");
    s.DateFormats.SetValue(QStringLiteral("old"), QStringLiteral("x"));
    const QList<QStringList> rows = {{"12", "2020-01-15 10:11:12", "", "A1", "2020-01-15 10:11:12.123"},
                                     {"3.5", "2020-01-16 10:11:12", "", "7", "2020-01-15 10:11:12.456"},
                                     {"N/A", "", "n/a", "8", ""}};
    // Amount stays numeric although one value is "N/A", and Code is not numeric because of "A1".
    // Empty has no values and gets neither role. Stamp's millisecond values get the ".nnn" format,
    // while When gets plain seconds.
    s.ReadSourceSampleForToFile(rows);
    EXPECT_EQ(s.NumericFields, QStringList({"Amount"}));
    EXPECT_EQ(s.DateFormats.Lines(),
              QStringList({"When=yyyy-mm-dd hh:mi:ss", "Stamp=yyyy-mm-dd hh:mi:ss.nnn"}));

    // An empty sample returns without touching what an earlier read found.
    s.ReadSourceSampleForToFile({});
    EXPECT_EQ(s.NumericFields, QStringList({"Amount"})) << "no rows change nothing";
    try {
        // A three-column sample is short of the five field names, so the read throws at Code,
        // index 3, with the extra "Column Count should not > 3" line first.
        s.ReadSourceSampleForToFile({{"1", "2", "3"}});
        FAIL() << "the fourth column lies beyond the sample";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral(
                      "Column Count should not > 3\r\n TTableStruct.ReadSourceSampleForToFile, FieldName: "
                      "Code FieldIndex: 3 >  Source Column Count: 3 - 1"));
    }

    // ReadSourceSampleForFieldTypes gives each field a data type. "3.5" makes Amount ftFloat. The
    // 256-character value makes Code ftMemo. A column with no values becomes ftString.
    // Milliseconds set Stamp apart from When as ftTimeStamp against ftDateTime.
    s.ReadSourceSampleForFieldTypes(rows +
                                    QList<QStringList>{{"5", "", "", QString(256, QLatin1Char('x')), ""}});
    EXPECT_EQ(s.GetFieldTypeList().Lines(),
              QStringList({"Amount=ftFloat", "When=ftDateTime", "Empty=ftString", "Code=ftMemo",
                           "Stamp=ftTimeStamp"}));
}

namespace {
// Gives each test its own Sqlite database file. ForceCreateDatabase lets Connect create the file
// that does not yet exist.
struct DBTableStructTest : ::testing::Test {
    void SetUp() override {
        Db = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
        Db->Connection()->Database = Folder.File(QStringLiteral("t.db"));
        Db->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"),
                                                   QStringLiteral("True"));
        Db->Connection()->Connect();
    }
    // Folder is declared before Db, so Db, and with it the connection, is destroyed before the
    // temporary folder goes.
    TTempFolder Folder;
    std::unique_ptr<TDBObjectFactory> Db;
};
} // namespace

// SetDatabase takes the database type from the factory and chooses the matching date parser.
TEST_F(DBTableStructTest, FillsTheStructureOfATableAndOfAQuery) {
    Db->Connection()->ExecSQL(QStringLiteral("create table t (a integer, b nvarchar(20), c datetime)"));
    TDBTableStruct s;
    s.SetDatabase(Db.get());
    EXPECT_EQ(s.DBType(), QStringLiteral("Sqlite"));
    EXPECT_NE(dynamic_cast<TSqliteDateFormatParser*>(s.DateFormatParser()), nullptr);
    s.TableName = QStringLiteral("t");
    // FillStruct reads the table's columns into both AllFieldNames and FieldNames, along with
    // their declared database types and the field types mapped from them.
    s.FillStruct();
    EXPECT_EQ(s.AllFieldNames, QStringList({"a", "b", "c"}));
    EXPECT_EQ(s.FieldNames, QStringList({"a", "b", "c"}));
    EXPECT_EQ(s.FieldDBTypes.Lines(), QStringList({"a=INTEGER", "b=nvarchar(20)", "c=datetime"}));
    EXPECT_EQ(s.GetFieldTypeList().Lines(), QStringList({"a=ftInteger", "b=ftWideString", "c=ftTimeStamp"}));

    // Fetching a query's structure replaces the field names with the query's output names and
    // drops the types of the table's columns.
    s.FetchFieldNamesAndTypes(QStringLiteral("select b as x, a + 1 as y from t"));
    EXPECT_EQ(s.FieldNames, QStringList({"x", "y"}));
    EXPECT_FALSE(s.HasFieldDataType(QStringLiteral("a")));
    // A query with two columns of one name, or one over a missing table, throws. So does
    // FillStruct on a structure with no database.
    EXPECT_THROW(s.FetchFieldNamesAndTypes(QStringLiteral("select a, a from t")), Exception);
    EXPECT_THROW(s.FetchFieldNamesAndTypes(QStringLiteral("select * from missing")), Exception);
    TDBTableStruct none;
    EXPECT_THROW(none.FillStruct(), Exception);
}

// A query's text reaches the server as written, as the reader sends it: ":name" and "?" outside string
// literals and comments are the user's SQL (here in quoted names), not parameters.
TEST_F(DBTableStructTest, QueryTextReachesTheServerAsWritten) {
    Db->Connection()->ExecSQL(QStringLiteral("create table t (a integer, b text)"));
    Db->Connection()->ExecSQL(QStringLiteral("insert into t values (1, 'x')"));
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("select a as `at:10`, b as `b:name` from t"), {"at:10", "b:name"}},
        {QStringLiteral("select a as \"why?\", ':x' as c from t -- at 10:30\n"), {"why?", "c"}},
    };
    for (const auto& [sql, names] : cases) {
        TDBTableStruct s;
        s.SetDatabase(Db.get());
        TUniDBReader reader;
        reader.SetConnection(Db->Connection());
        reader.SourceKind = QStringLiteral("Query");
        reader.Sql = sql;
        EXPECT_NO_THROW(s.FetchFieldNamesAndTypes(sql)) << sql.toStdString();
        EXPECT_EQ(s.FieldNames, names) << sql.toStdString();
        reader.Open();
        EXPECT_EQ(reader.FieldNames, names) << sql.toStdString();
        reader.Close();
    }
}
