/*
 * Tests the helper classes that write dialect-specific SQL text: name quoting and qualification,
 * typed parameters, row limits, commit intervals, type texts and upsert statements. Helpers for
 * SQL Server and SQLite come from the factory by dialect name. A minimal subclass exposes the base
 * class defaults and the error raised when a needed function is missing. The SQL Server provider's
 * count statement, exact quoting of catalogue names, and sql_variant value types are checked too.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UMsSqlDBHelper.h"
#include "db/USQLServerUniProvider.h"
#include "db/USqliteDBHelper.h"

#include <gtest/gtest.h>

namespace {
// A helper that claims to need a string-to-date function but gives none.
class TNeedyHelper : public TDBHelper {
    // Overrides only the upsert statements, returned empty, and NeedStringToDateFunction, so every
    // other call reaches the base class.
    BW_CLASS(TNeedyHelper)
public:
    QStringList GetUpsertStatements(const QString&, const QString&, const QStringList&, const QStringList&,
                                    const QStringList&) const override {
        return {};
    }
    bool NeedStringToDateFunction() const override { return true; }
};
} // namespace

TEST(DBHelperTest, MsSqlTexts) {
    // The factory accepts both MsSql and SQL Server for this helper.
    const auto helper = TDBObjectFactory::NewDBHelper(QStringLiteral("MsSql"));
    EXPECT_EQ(helper->ClassName(), QStringLiteral("TMsSqlDBHelper"));
    EXPECT_EQ(TDBObjectFactory::NewDBHelper(QStringLiteral("SQL Server"))->ClassName(), QStringLiteral("TMsSqlDBHelper"));
    // Names are bracketed and each ] inside is doubled, while [ needs no doubling. A name already
    // in brackets whose inner ] are all doubled is kept, as [a]]b] is. [a]b] has a single inner ],
    // so it is quoted whole with every ] doubled, and an empty name becomes [].
    const std::pair<const char*, const char*> quoting[] = {
        {"Orders", "[Orders]"},
        {"Order Details", "[Order Details]"},
        {"[Order Details]", "[Order Details]"},
        {"x]y", "[x]]y]"},
        {"a[b", "[a[b]"},
        {"[a]b]", "[[a]]b]]]"},
        {"[a]]b]", "[a]]b]"},
        {"", "[]"},
    };
    for (const auto& [name, quoted] : quoting)
        EXPECT_EQ(helper->QuoteName(QString::fromUtf8(name)), QString::fromUtf8(quoted)) << name;
    EXPECT_EQ(helper->QualifiedName(QStringLiteral("dbo"), QStringLiteral("Orders")), QStringLiteral("[dbo].[Orders]"));
    // Surrounding spaces are trimmed from schema and table, and an empty schema leaves the table
    // name alone.
    EXPECT_EQ(helper->QualifiedName(QStringLiteral(" dbo "), QStringLiteral(" T ")), QStringLiteral("[dbo].[T]"));
    EXPECT_EQ(helper->QualifiedName(QString(), QStringLiteral("Orders")), QStringLiteral("[Orders]"));
    EXPECT_EQ(helper->QuoteNameList({QStringLiteral("a"), QStringLiteral("b c")}), QStringLiteral("[a],[b c]"));
    EXPECT_EQ(helper->EscapeQuotes(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    EXPECT_EQ(helper->EscapeQuotes(QString()), QString());
    EXPECT_TRUE(helper->UseTransaction());
    // Rows per commit: 100 here, 5000 for SQLite and 1000 in the base class.
    EXPECT_EQ(helper->GetCommitInterval(), 100);
    // A typed parameter is wrapped as convert(type,:name), so the server converts the bound value
    // to the column's type.
    EXPECT_EQ(helper->GetTypedParam(QStringLiteral("p1"), QStringLiteral("datetime")), QStringLiteral("convert(datetime,:p1)"));
    EXPECT_EQ(helper->GetTypedLobParam(QStringLiteral("p2"), QStringLiteral("varbinary(MAX)")),
              QStringLiteral("convert(varbinary(MAX),:p2)"));
    EXPECT_EQ(helper->GetDateKeyword(), QString());
    EXPECT_FALSE(helper->NeedStringToDateFunction());
    EXPECT_EQ(helper->GetStringToDateFunction(ftDateTime), QString());
    EXPECT_EQ(helper->GetTestSql(), QStringLiteral("select getdate()"));
    // Only the leading select, in any case and after leading spaces, becomes select top N. The
    // nested Select and the word selection stay untouched.
    const std::pair<const char*, const char*> limits[] = {
        {"select * from t", "select top 10 * from t"},
        {"SELECT a FROM t WHERE b IN (Select c FROM u)", "select top 10 a FROM t WHERE b IN (Select c FROM u)"},
        {"  Select x from selection", "select top 10 x from selection"},
        {"exec p", "select top 10"},
    };
    for (const auto& [sql, limited] : limits)
        EXPECT_EQ(helper->LimitRows(QString::fromUtf8(sql), 10), QString::fromUtf8(limited)) << sql;
    EXPECT_EQ(helper->QuoteFieldName(QStringLiteral("a"), QStringLiteral("ignored")), QStringLiteral("[a]"));
    EXPECT_EQ(helper->QuoteObjectName(QStringLiteral("a"), QStringLiteral("ignored")), QStringLiteral("[a]"));
    EXPECT_EQ(helper->GetBlobTypeText(), QStringLiteral("IMAGE, VARBINARY(MAX)"));
    EXPECT_EQ(helper->GetClobTypeText(), QStringLiteral("[N]TEXT, [N]VARCHAR(MAX)"));
    EXPECT_EQ(helper->GetNClobTypeText(), QStringLiteral("NVARCHAR(MAX)"));
    // Answers true even with no connection given.
    EXPECT_TRUE(helper->CanUseRecordCount(nullptr, QStringLiteral("select 1")));

    // The key is matched NULL-safe in the destination's spelling and never set by the update.
    EXPECT_EQ(helper->GetUpsertSql(QStringLiteral("dbo"), QStringLiteral("T"), {QStringLiteral("id")},
                                   {QStringLiteral("Id"), QStringLiteral("Name")}, {QStringLiteral("1"), QStringLiteral("'a'")}),
              QStringLiteral("if not exists (select 1 from [dbo].[T] where ([Id]=1 or ([Id] is null and 1 is null)))\r\n"
                             "\tinsert into [dbo].[T] ([Id],[Name]) values (1,'a')\r\n"
                             "else\r\n"
                             "\tupdate [dbo].[T] set [Name]='a' where ([Id]=1 or ([Id] is null and 1 is null))"));
    // A key of two columns; a table of key columns only has nothing to update.
    EXPECT_EQ(helper->GetUpsertStatements(QStringLiteral("dbo"), QStringLiteral("T"), {QStringLiteral("b"), QStringLiteral("A")},
                                          {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral(":a"), QStringLiteral(":b")}),
              QStringList{QStringLiteral(
                  "if not exists (select 1 from [dbo].[T] where ([b]=:b or ([b] is null and :b is null)) and "
                  "([a]=:a or ([a] is null and :a is null)))\r\n\tinsert into [dbo].[T] ([a],[b]) values (:a,:b)")});
    // Key names match columns ignoring case, as id matched Id above, and are written in the
    // column's spelling. A key that is not among the columns, or an empty key, raises an
    // Exception.
    EXPECT_THROW(helper->GetUpsertSql(QStringLiteral("dbo"), QStringLiteral("T"), {QStringLiteral("Code")},
                                      {QStringLiteral("Id")}, {QStringLiteral("1")}),
                 Exception);
    EXPECT_THROW(helper->GetUpsertSql(QStringLiteral("dbo"), QStringLiteral("T"), {}, {QStringLiteral("Id")},
                                      {QStringLiteral("1")}),
                 Exception);
}

TEST(DBHelperTest, SqliteTexts) {
    // Both spellings of the dialect name give the SQLite helper.
    const auto helper = TDBObjectFactory::NewDBHelper(QStringLiteral("Sqlite"));
    EXPECT_EQ(helper->ClassName(), QStringLiteral("TSqliteDBHelper"));
    EXPECT_EQ(TDBObjectFactory::NewDBHelper(QStringLiteral("SQLite"))->ClassName(), QStringLiteral("TSqliteDBHelper"));
    // Names are double-quoted with inner quotes doubled, and an already double-quoted name is
    // kept. Brackets mean nothing to SQLite, so [x] is quoted as is.
    const std::pair<const char*, const char*> quoting[] = {
        {"Orders", "\"Orders\""}, {"a\"b", "\"a\"\"b\""}, {"\"Order Details\"", "\"Order Details\""}, {"[x]", "\"[x]\""}};
    for (const auto& [name, quoted] : quoting)
        EXPECT_EQ(helper->QuoteName(QString::fromUtf8(name)), QString::fromUtf8(quoted)) << name;
    // SQLite has no schemas: a schema of a session made for SQL Server is left out wherever a table is
    // named.
    EXPECT_FALSE(helper->HasSchemas());
    // The dbo schema is dropped, leaving only the quoted table.
    EXPECT_EQ(helper->QualifiedName(QStringLiteral("dbo"), QStringLiteral("t")), QStringLiteral("\"t\""));
    EXPECT_EQ(helper->GetCommitInterval(), 5000);
    EXPECT_EQ(helper->GetTypedParam(QStringLiteral("p"), QStringLiteral("datetime")), QStringLiteral(":p"));
    EXPECT_EQ(helper->GetTypedLobParam(QStringLiteral("p"), QStringLiteral("blob")), QStringLiteral(":p"));
    EXPECT_EQ(helper->GetTestSql(), QStringLiteral("select 1"));
    // The trailing semicolon and spaces are stripped, and the query is wrapped as a subquery so
    // its own order by stays valid before limit.
    EXPECT_EQ(helper->LimitRows(QStringLiteral("select * from t order by a; "), 5),
              QStringLiteral("select * from (select * from t order by a) limit 5"));
    EXPECT_EQ(helper->GetBlobTypeText(), QStringLiteral("BLOB"));
    EXPECT_EQ(helper->GetClobTypeText(), QStringLiteral("TEXT"));
    EXPECT_EQ(helper->GetNClobTypeText(), QStringLiteral("TEXT"));
    // An update of the columns that are no key, then an insert of a row whose key is not there yet; IS
    // matches NULL with NULL.
    EXPECT_EQ(helper->GetUpsertStatements(QString(), QStringLiteral("T"), {QStringLiteral("id")},
                                          {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Note")},
                                          {QStringLiteral(":Id"), QStringLiteral(":Name"), QStringLiteral("NULL")}),
              (QStringList{QStringLiteral("update \"T\" set \"Name\"=:Name,\"Note\"=NULL where \"Id\" is :Id"),
                           QStringLiteral("insert into \"T\" (\"Id\",\"Name\",\"Note\") select :Id,:Name,NULL "
                                          "where not exists (select 1 from \"T\" where \"Id\" is :Id)")}));
    // With only key columns there is nothing to update, so the single statement is the conditional
    // insert.
    EXPECT_EQ(helper->GetUpsertSql(QString(), QStringLiteral("T"), {QStringLiteral("id")}, {QStringLiteral("id")},
                                   {QStringLiteral("1")}),
              QStringLiteral("insert into \"T\" (\"id\") select 1 where not exists (select 1 from \"T\" where \"id\" is 1)"));
}

TEST(DBHelperTest, BaseDefaultsAndTheMissingDateFunction) {
    // The base class defaults: names and queries are returned unchanged, there is no test query,
    // and the large-object texts are BLOB and CLOB.
    const TNeedyHelper helper;
    EXPECT_EQ(helper.QuoteName(QStringLiteral("a b")), QStringLiteral("a b"));
    EXPECT_EQ(helper.GetCommitInterval(), 1000);
    EXPECT_EQ(helper.GetTypedParam(QStringLiteral("p"), QStringLiteral("int")), QStringLiteral(":p"));
    EXPECT_EQ(helper.LimitRows(QStringLiteral("select 1"), 3), QStringLiteral("select 1"));
    EXPECT_EQ(helper.GetBlobTypeText(), QStringLiteral("BLOB"));
    EXPECT_EQ(helper.GetClobTypeText(), QStringLiteral("CLOB"));
    EXPECT_EQ(helper.GetNClobTypeText(), QStringLiteral("CLOB"));
    EXPECT_EQ(helper.GetTestSql(), QString());
    // The helper claims to need a string-to-date function but gives none, so the base class raises
    // an Exception naming the concrete class. FAIL is reached only if nothing is raised.
    try {
        helper.GetStringToDateFunction(ftDate);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class: TNeedyHelper Should implement GetStringToDateFunction"));
    }
}

// The query is wrapped as select count(*) from (…) bw_count, and only a final top-level order by
// is dropped. An order by inside parentheses, in a string or bracketed name, followed by offset,
// or inside a -- comment stays. The newline before the closing parenthesis keeps a trailing --
// comment from swallowing it.
TEST(SqlServerProviderTest, CountsLeaveOutAFinalOrderBy) {
    const TSQLServerUniProvider provider;
    const std::pair<const char*, const char*> cases[] = {
        {"select a from t order by a", "select count(*) from (select a from t\n) bw_count"},
        {"select a from (select top 5 a from t order by a) x order by 1 desc",
         "select count(*) from (select a from (select top 5 a from t order by a) x\n) bw_count"},
        {"select 'order by' as x from [order by]", "select count(*) from (select 'order by' as x from [order by]\n) bw_count"},
        {"select a from t order by a offset 5 rows", "select count(*) from (select a from t order by a offset 5 rows\n) bw_count"},
        {"select a, ordered from t -- order by a", "select count(*) from (select a, ordered from t -- order by a\n) bw_count"},
    };
    for (const auto& [sql, count] : cases)
        EXPECT_EQ(provider.CountSql(QString::fromUtf8(sql)), QString::fromUtf8(count)) << sql;
}

// Names taken from a catalogue are quoted exactly: one that looks quoted already names another table.
TEST(DBHelperTest, CatalogueNamesAreQuotedExactly) {
    // Each name pairs with its SQL Server and SQLite quoting. Exact quoting never takes brackets
    // or quotes as already applied, so [plain] becomes [[plain]]] and names another table than
    // plain. A leading space is kept.
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"[plain]", {"[[plain]]]", "\"[plain]\""}},
        {"x]; drop table y", {"[x]]; drop table y]", "\"x]; drop table y\""}},
        {"\"q\"", {"[\"q\"]", "\"\"\"q\"\"\""}},
        {" lead", {"[ lead]", "\" lead\""}},
    };
    const auto mssql = TDBObjectFactory::NewDBHelper(QStringLiteral("MsSql"));
    const auto sqlite = TDBObjectFactory::NewDBHelper(QStringLiteral("Sqlite"));
    for (const auto& [name, quoted] : cases) {
        EXPECT_EQ(mssql->QuoteExactName(QString::fromUtf8(name)), QString::fromUtf8(quoted.first)) << name;
        EXPECT_EQ(sqlite->QuoteExactName(QString::fromUtf8(name)), QString::fromUtf8(quoted.second)) << name;
    }
    EXPECT_EQ(mssql->QualifiedExactName(QStringLiteral("dbo"), QStringLiteral("[plain]")),
              QStringLiteral("[dbo].[[plain]]]"));
}

// The types of sql_variant values as SQL_VARIANT_PROPERTY describes them, and the literals that give
// a sql_variant column each value as its own type; other columns and dialects keep no value types.
TEST(DBHelperTest, SqlVariantValuesKeepTheirTypes) {
    // KeepsValueTypes is true only for sql_variant on SQL Server, matched ignoring case.
    const auto mssql = TDBObjectFactory::NewDBHelper(QStringLiteral("MsSql"));
    const auto sqlite = TDBObjectFactory::NewDBHelper(QStringLiteral("Sqlite"));
    EXPECT_TRUE(mssql->KeepsValueTypes(QStringLiteral("SQL_VARIANT")));
    EXPECT_FALSE(mssql->KeepsValueTypes(QStringLiteral("nvarchar(20)")));
    EXPECT_FALSE(sqlite->KeepsValueTypes(QStringLiteral("sql_variant")));
    EXPECT_EQ(mssql->GetValueTypeExpression(QStringLiteral("[v]"), QStringLiteral("int")), QString());
    EXPECT_EQ(sqlite->GetValueTypeExpression(QStringLiteral("\"v\""), QStringLiteral("sql_variant")), QString());
    // The expression reads base type, precision, scale and maximum length and joins them with '/'.
    // Each number is cast to int and then to nvarchar(11) so it can be concatenated.
    EXPECT_EQ(mssql->GetValueTypeExpression(QStringLiteral("[v]"), QStringLiteral("sql_variant")),
              QStringLiteral("cast(sql_variant_property([v],'BaseType') as nvarchar(128))+'/'+"
                             "cast(cast(sql_variant_property([v],'Precision') as int) as nvarchar(11))+'/'+"
                             "cast(cast(sql_variant_property([v],'Scale') as int) as nvarchar(11))+'/'+"
                             "cast(cast(sql_variant_property([v],'MaxLength') as int) as nvarchar(11))"));
    // Description is the text the expression above yields, Type is the declared type ValueTypeText
    // derives from it, and Literal is the typed value written for that type. Lengths of n-types
    // are halved (nvarchar 40 becomes nvarchar(20)), and 65535 makes varchar(8000). Unicode text
    // gets an N prefix with quotes doubled, binary becomes upper-case 0x hex, and datetime and
    // smalldatetime use style 121.
    const struct {
        const char* Description;
        const char* Type;
        const char* Value;
        const char* Literal;
    } cases[] = {
        {"int/10/0/4", "int", "42", "convert(int,'42')"},
        {"decimal/10/3/9", "decimal(10,3)", "12.345", "convert(decimal(10,3),'12.345')"},
        {"numeric/5/3/65535", "numeric(5,3)", "-12.345", "convert(numeric(5,3),'-12.345')"},
        {"nvarchar/0/0/40", "nvarchar(20)", "h\u00e9llo 'x'", "convert(nvarchar(20),N'h\u00e9llo ''x''')"},
        {"varchar/0/0/65535", "varchar(8000)", "null", "convert(varchar(8000),'null')"},
        {"nchar/0/0/10", "nchar(5)", "abc  ", "convert(nchar(5),'abc  ')"},
        {"varbinary/0/0/2", "varbinary(2)", "0aff", "convert(varbinary(2),0x0AFF)"},
        {"datetime/23/3/8", "datetime", "2024-05-06 07:08:09.123", "convert(datetime,'2024-05-06 07:08:09.123',121)"},
        {"smalldatetime/16/0/4", "smalldatetime", "2024-05-06 07:08:00", "convert(smalldatetime,'2024-05-06 07:08:00',121)"},
        {"datetime2/27/7/8", "datetime2(7)", "2024-05-06 07:08:09.1234567", "convert(datetime2(7),'2024-05-06 07:08:09.1234567')"},
        {"float/53/0/8", "float", "1.7976931348623157e+308", "convert(float,'1.7976931348623157e+308')"},
        {"uniqueidentifier/0/0/16", "uniqueidentifier", "6F9619FF-8B86-D011-B42D-00C04FC964FF",
         "convert(uniqueidentifier,'6F9619FF-8B86-D011-B42D-00C04FC964FF')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mssql->ValueTypeText(QString::fromLatin1(c.Description)), QString::fromLatin1(c.Type)) << c.Description;
        EXPECT_EQ(mssql->GetTypedValueLiteral(QString::fromLatin1(c.Type), QString::fromUtf8(c.Value)),
                  QString::fromUtf8(c.Literal))
            << c.Description;
    }
    // No type, or one the dialect does not know: nothing to write it with.
    for (const char* description : {"", "int/10/0", "geography/0/0/0", "decimal/0/0/0"})
        EXPECT_EQ(mssql->ValueTypeText(QString::fromLatin1(description)), QString()) << description;
    // A binary value that is not hex cannot be written, and SQLite writes no typed literals, so
    // both give an empty text.
    EXPECT_EQ(mssql->GetTypedValueLiteral(QStringLiteral("varbinary(2)"), QStringLiteral("xyz")), QString());
    EXPECT_EQ(sqlite->GetTypedValueLiteral(QStringLiteral("int"), QStringLiteral("42")), QString());
}
