/*
 * Tests the table creators that turn a TTableInfo description into one CREATE TABLE statement plus
 * one statement per index, for SQL Server and for SQLite. BuildSql fills CreateSql, IndexSqls and
 * ColumnNames. GetSql joins these with ";\r\n", and Execute sends CreateSql and then each index
 * statement through the executor given to SetExecutor, stopping at the first failure. Descriptions
 * are built with Describe and AddIndex, and TRecordingExecutor captures statements without a
 * database. SqliteTableCreationTest runs the SQLite creator against a real database file and reads
 * the result back through the dictionary, and creators can also be made by database type through a
 * registry.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlExecutor.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlExecutor.h"
#include "platform/UConfigSettings.h"
#include "table/UDBFieldTypeMap.h"
#include "table/UMsSqlTableCreator.h"
#include "table/USqliteTableCreator.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Records the statements it is given; fails on the statement numbered `FailAt` (1-based).
class TRecordingExecutor : public TSqlExecutor {
public:
    // The statement is recorded before FailAt is checked, so the failing one is recorded too. With
    // FailAt at -1 the size never matches and nothing fails.
    bool Execute(const QString& sql) override {
        Statements << sql;
        if (Statements.size() == FailAt)
            throw Exception(sql + QStringLiteral("\r\nthe database refused"));
        return true;
    }
    QStringList Statements;
    qsizetype FailAt = -1;
};

// A column of a description.
struct TColumn {
    // The defaults describe a column with no key, no identity and an empty default value.
    TColumn(const char* name, const char* type, bool key = false, bool identity = false, const char* def = "")
        : Name(QString::fromUtf8(name)), Type(QString::fromUtf8(type)), Key(key), Identity(identity),
          Default(QString::fromUtf8(def)) {}
    // Lets a test pass a built name, such as a 130-character one; the delegated constructor sets
    // the other fields and Name is then overwritten.
    TColumn(const QString& name, const char* type, bool key = false, bool identity = false)
        : TColumn("", type, key, identity) {
        Name = name;
    }
    QString Name;
    QString Type;
    bool Key;
    bool Identity;
    QString Default;
};

// Columns are added in the given order. Key and identity columns are marked with the value -1, so
// the key follows column order unless a test sets PrimaryKeys itself.
TTableInfo Describe(const QString& schema, const QString& table, const std::vector<TColumn>& columns) {
    TTableInfo info;
    info.SchemaName = schema;
    info.TableName = table;
    for (const TColumn& c : columns) {
        info.AddField(c.Name, c.Type, false, c.Default);
        if (c.Key)
            info.PrimaryKeys.SetValue(c.Name, QStringLiteral("-1"));
        if (c.Identity)
            info.IdentityFields.SetValue(c.Name, QStringLiteral("-1"));
    }
    return info;
}

// The index maps to its comma-separated column list; indexes keep the order in which they are
// added.
void AddIndex(TTableInfo& info, const QString& name, const QString& columns, bool unique) {
    info.IndexFields.SetValue(name, columns);
    info.IndexTypes.SetValue(name, unique ? TTableInfo::Unique : TTableInfo::NonUnique);
}

// Restores the configured settings after a test changed them.
struct TConfigScope {
    TConfigSettings Saved = TConfigSettings::Current();
    ~TConfigScope() { TConfigSettings::Set(Saved); }
};
} // namespace

// The identity key is written not null with IDENTITY, and the default is quoted after DEFAULT. The
// key constraint is named pk_ followed by the table name. With no index statements, GetSql is
// CreateSql followed by ";\r\n".
TEST(TableCreatorTest, BuildsTheStatementOfATableWithIdentityKeyAndDefault) {
    TMsSqlTableCreator creator;
    TTableInfo info =
        Describe("dbo", "T", {{"Id", "int", true, true, ""}, {"Name", "nvarchar(50)", false, false, "0"}});
    creator.BuildSql(info);
    EXPECT_EQ(creator.CreateSql, QStringLiteral("create table [dbo].[T] (\r\n"
                                                "[Id] int not null  IDENTITY,\r\n"
                                                "[Name] nvarchar(50) DEFAULT '0' ,\r\n"
                                                "CONSTRAINT pk_T PRIMARY KEY([Id])\r\n"
                                                ")"));
    EXPECT_TRUE(creator.IndexSqls.isEmpty());
    EXPECT_EQ(creator.ColumnNames, QStringList({"Id", "Name"}));
    EXPECT_EQ(creator.GetSql(), creator.CreateSql + QStringLiteral(";\r\n"));
}

// A column is not null when the description says so or it is a key column; the key keeps its own
// order; only the key's own index is left out; a type without its size is written as the widest of its
// family; an identity keeps its seed and increment.
TEST(TableCreatorTest, KeysIndexesAndNullability) {
    TMsSqlTableCreator creator;
    TTableInfo info = Describe("sales", "Order Details",
                               {{"OrderId", "int"},
                                {"LineNo", "int", false, true},
                                {"Code", "varchar(20)"},
                                {"Sku", "nvarchar(40)"},
                                {"Note", "nvarchar(MAX)"},
                                {"Total", "numeric(,)"}});
    // LineNo is set first, so the constraint lists LineNo before OrderId, even though OrderId
    // comes first among the columns.
    info.PrimaryKeys.SetValue(QStringLiteral("LineNo"), QStringLiteral("-1"));
    info.PrimaryKeys.SetValue(QStringLiteral("OrderId"), QStringLiteral("-1"));
    // The text "seed,increment" goes into IDENTITY(100000,5) unchanged.
    info.IdentitySeeds.SetValue(QStringLiteral("LineNo"), QStringLiteral("100000,5"));
    // Note is not a key column, so it becomes not null only through this flag.
    info.NullFlags.SetValue(QStringLiteral("Note"), QStringLiteral("-1"));
    // pk_own covers the key columns in key order, so it is the key's own index and gets no
    // statement. ix_key covers only part of the key and is kept.
    AddIndex(info, "pk_own", "LineNo,OrderId", true);
    AddIndex(info, "ix_key", "OrderId", false);
    AddIndex(info, "ux_code", "Code", true);
    AddIndex(info, "ux_pair", "Sku,Note", true);
    // The space is dropped from the index name, giving ixsku, while the bracketed table name keeps
    // its space.
    AddIndex(info, "ix sku", "Sku", false);
    creator.BuildSql(info);
    EXPECT_EQ(creator.CreateSql,
              QStringLiteral("create table [sales].[Order Details] (\r\n"
                             "[OrderId] int not null ,\r\n"
                             "[LineNo] int not null  IDENTITY(100000,5),\r\n"
                             "[Code] varchar(20),\r\n"
                             "[Sku] nvarchar(40),\r\n"
                             "[Note] nvarchar(MAX) not null ,\r\n"
                             "[Total] numeric(38,10),\r\n"
                             "CONSTRAINT pk_OrderDetails PRIMARY KEY([LineNo],[OrderId])\r\n"
                             ")"));
    EXPECT_EQ(creator.IndexSqls,
              QStringList({"create index ix_key on [sales].[Order Details] ([OrderId])",
                           "create unique index ux_code on [sales].[Order Details] ([Code])",
                           "create unique index ux_pair on [sales].[Order Details] ([Sku],[Note])",
                           "create index ixsku on [sales].[Order Details] ([Sku])"}));
    // TakeNotes returns one note for the sizeless numeric(,), naming the column, the table and the
    // type it was written with.
    EXPECT_EQ(creator.TakeNotes(),
              QStringList({"The type numeric(,) of the column Total of Order Details has no "
                           "size; it is created as numeric(38,10)."}));
    EXPECT_EQ(creator.GetSql(), creator.CreateSql + QStringLiteral(";\r\n") +
                                    creator.IndexSqls.join(QStringLiteral(";\r\n")) +
                                    QStringLiteral(";\r\n"));
}

// Names are compared without regard to case, so the second and third spellings of ID get the
// endings _2 and _3. A name over 128 characters is cut to 128. When that cut collides with an
// earlier column, the name is cut to 126 so the _2 ending still fits within 128. With an empty
// schema the table is written as [T] alone.
TEST(TableCreatorTest, ColumnNamesAreMadeUniqueWithinTheLimit) {
    TMsSqlTableCreator creator;
    const QString long130 = QString(128, QLatin1Char('a')) + QStringLiteral("xy");
    const QString other130 = QString(128, QLatin1Char('a')) + QStringLiteral("zz");
    TTableInfo info = Describe(
        "", "T", {{"ID", "int"}, {"id", "int"}, {"Id", "int"}, {long130, "bit"}, {other130, "date"}});
    creator.BuildSql(info);
    EXPECT_EQ(creator.ColumnNames, QStringList({"ID", "id_2", "Id_3", QString(128, QLatin1Char('a')),
                                                QString(126, QLatin1Char('a')) + QStringLiteral("_2")}));
    // A renamed column keeps the type of the column it came from.
    EXPECT_EQ(creator.CreateSql,
              QStringLiteral("create table [T] (\r\n[ID] int,\r\n[id_2] int,\r\n[Id_3] int,\r\n[") +
                  QString(128, QLatin1Char('a')) + QStringLiteral("] bit,\r\n[") +
                  QString(126, QLatin1Char('a')) + QStringLiteral("_2] date\r\n)"));
}

// Index statements name the columns as the table has them after a cut to the limit or an "_n" ending.
TEST(TableCreatorTest, IndexStatementsNameRenamedColumns) {
    TMsSqlTableCreator creator;
    const QString long130 = QString(128, QLatin1Char('a')) + QStringLiteral("xy");
    const QString other130 = QString(128, QLatin1Char('a')) + QStringLiteral("zz");
    TTableInfo info =
        Describe("dbo", "T", {{"ID", "int"}, {"id", "int"}, {long130, "int"}, {other130, "int"}});
    // ix_id names the lower-case id, which became id_2, while ix_upper names ID, which kept its
    // name; the lookup follows the exact spelling.
    AddIndex(info, "ix_id", "id", false);
    AddIndex(info, "ux_long", long130 + QLatin1Char(',') + other130, true);
    AddIndex(info, "ix_upper", "ID", false);
    creator.BuildSql(info);
    EXPECT_EQ(creator.IndexSqls,
              QStringList({"create index ix_id on [dbo].[T] ([id_2])",
                           "create unique index ux_long on [dbo].[T] ([" + QString(128, QLatin1Char('a')) +
                               "],[" + QString(126, QLatin1Char('a')) + "_2])",
                           "create index ix_upper on [dbo].[T] ([ID])"}));
}

// A column with an empty type gets nvarchar(255), and with no key the trailing comma is dropped. A
// default is trimmed and its quote doubled. The constraint name is pk_ followed by the table name
// with whitespace removed, and it is bracketed when the result is no plain identifier. A ] inside
// a bracketed name is doubled.
TEST(TableCreatorTest, StatementEdgeCases) {
    struct TCase {
        const char* Title;
        TTableInfo Info;
        QString Expected;
    };
    const std::vector<TCase> cases = {
        {"no key: the last comma goes", Describe("dbo", "T", {{"a", "int"}, {"b", ""}}),
         "create table [dbo].[T] (\r\n[a] int,\r\n[b] nvarchar(255)\r\n)"},
        {"a quote in a default is doubled",
         Describe("dbo", "T", {{"a", "varchar(10)", false, false, " it's "}}),
         "create table [dbo].[T] (\r\n[a] varchar(10) DEFAULT 'it''s' \r\n)"},
        {"a table named like the clause keeps its key", Describe("dbo", "Primary Keys", {{"k", "int", true}}),
         "create table [dbo].[Primary Keys] (\r\n[k] int not null ,\r\nCONSTRAINT pk_PrimaryKeys PRIMARY "
         "KEY([k])\r\n)"},
        {"a constraint name that is no plain identifier is quoted",
         Describe("dbo", "x)\tdrop table y;", {{"k", "int", true}}),
         "create table [dbo].[x)\tdrop table y;] (\r\n[k] int not null ,\r\nCONSTRAINT [pk_x)\tdroptabley;] "
         "PRIMARY KEY([k])\r\n)"},
        {"names with brackets are quoted safely", Describe("dbo", "a]b", {{"c]d", "int", true}}),
         "create table [dbo].[a]]b] (\r\n[c]]d] int not null ,\r\nCONSTRAINT [pk_a]]b] PRIMARY "
         "KEY([c]]d])\r\n)"},
    };
    // Each case gets a new creator, so nothing carries over from an earlier description.
    for (TCase c : cases) {
        TMsSqlTableCreator creator;
        creator.BuildSql(c.Info);
        EXPECT_EQ(creator.CreateSql, c.Expected) << c.Title;
    }
}

// ix.a is cleaned to ix_a. The second index also cleans to ix_a, so it gets a generated name of i_
// and one or two digits, which is matched by pattern rather than by an exact number. ix keeps its
// own name.
TEST(TableCreatorTest, IndexNamesCollideOnlyOnce) {
    TMsSqlTableCreator creator;
    TTableInfo info = Describe("dbo", "T", {{"a", "int"}, {"b", "int"}});
    AddIndex(info, "ix.a", "a", false);
    AddIndex(info, "ix_a", "b", false);
    AddIndex(info, "ix", "a,b", false);
    creator.BuildSql(info);
    ASSERT_EQ(creator.IndexSqls.size(), 3);
    EXPECT_EQ(creator.IndexSqls[0], QStringLiteral("create index ix_a on [dbo].[T] ([a])"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^create index i_\\d{1,2} on \\[dbo\\]\\.\\[T\\] \\(\\[b\\]\\)$"))
            .match(creator.IndexSqls[1])
            .hasMatch())
        << creator.IndexSqls[1].toStdString();
    EXPECT_EQ(creator.IndexSqls[2], QStringLiteral("create index ix on [dbo].[T] ([a],[b])"));
}

TEST(TableCreatorTest, ConfiguredDefaultTypeAndTypeChoices) {
    TConfigScope scope;
    {
        TMsSqlTableCreator creator;
        // DefaultType comes from the settings, while TypeModes, the type lists and the length
        // limits of 128 for fields and 255 for tables are fixed.
        EXPECT_EQ(creator.DefaultType, QStringLiteral("nvarchar(255)"));
        EXPECT_EQ(creator.TypeModes, QStringList({"nvarchar(255)", "nvarchar(max)"}));
        EXPECT_EQ(creator.DataTypes.size(), 29);
        EXPECT_EQ(creator.DataTypes.first(), QStringLiteral("bigint"));
        EXPECT_EQ(creator.DataTypes.at(5), QStringLiteral("decimal(18, 2)"));
        EXPECT_EQ(creator.NoKeyTypes.size(), 9);
        EXPECT_EQ(creator.GetMaxFieldNameLength(), 128);
        EXPECT_EQ(creator.GetMaxTableNameLength(), 255);
        EXPECT_TRUE(creator.SupportsAutoIncrement());
    }
    // A creator made after this change has varchar(100) as DefaultType, uses it for a column with
    // no type, and keeps the same TypeModes.
    TConfigSettings settings = TConfigSettings::Current();
    settings.DefaultFieldType = QStringLiteral("varchar(100)");
    TConfigSettings::Set(settings);
    TMsSqlTableCreator creator;
    EXPECT_EQ(creator.DefaultType, QStringLiteral("varchar(100)"));
    EXPECT_EQ(creator.TypeModes, QStringList({"nvarchar(255)", "nvarchar(max)"}));
    TTableInfo info = Describe("", "T", {{"a", ""}});
    creator.BuildSql(info);
    EXPECT_EQ(creator.CreateSql, QStringLiteral("create table [T] (\r\n[a] varchar(100)\r\n)"));
}

// Outer spaces and brackets are trimmed, quotes, parentheses and #, $ are removed, and other
// separators, an HTML line break and full-width parentheses become underscores. For dotted names
// the field form keeps less of the path than the table form. Names are cut to 255 characters for
// tables and 128 for fields.
TEST(TableCreatorTest, CleansNames) {
    TMsSqlTableCreator creator;
    struct TCase {
        QString Name;
        QString Table;
        QString Field;
    };
    const std::vector<TCase> cases = {
        {"  [Order Details]  ", "Order_Details", "Order_Details"},
        {"\"a\"(b)'c'#d$e", "abcde", "abcde"},
        {"a|b/c.d,e;f:g-h+i\tj", "a_b_c_d_e_f_g_h_i_j", "a_b_c_d_e_f_g_h_i_j"},
        {"a<br>b", "a_b", "a_b"},
        // "/" is replaced before "<br/>" is looked for.
        {"a<br/>b", "a<br_>b", "a<br_>b"},
        {QStringLiteral("价格（元）"), QStringLiteral("价格_元_"), QStringLiteral("价格_元_")},
        {"items.item.id", "items_item_id", "item_id"},
        {"order-line.line_no", "order_line_line_no", "order_line_no"},
        {"orders.order.order_no", "orders_order_order_no", "order_order_no"},
        {QString(300, QLatin1Char('x')), QString(255, QLatin1Char('x')), QString(128, QLatin1Char('x'))},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(creator.CleanTableName(c.Name), c.Table) << c.Name.toStdString();
        EXPECT_EQ(creator.CleanFieldName(c.Name), c.Field) << c.Name.toStdString();
    }
}

// Each check returns an empty text for an accepted name, including one wrapped in brackets, and
// otherwise a message showing the forbidden characters. The three checks differ only in their
// first word.
TEST(TableCreatorTest, ChecksNames) {
    TMsSqlTableCreator creator;
    struct TCase {
        QString Name;
        QString Message; // for "Table"; the field and index checks differ in the first word only
    };
    const std::vector<TCase> cases = {
        {"Orders", ""},
        {"[Orders]", ""},
        {"Order Details", "Table Name can not contain char \"    \"."},
        {"a(b)", "Table Name can not contain char \" ( )  \"."},
        {"a'b#c$d", "Table Name can not contain char \" ' # $  \"."},
        {"a.b-c", "Table Name can not contain char \" . -  \"."},
        {"x(y) z", "Table Name can not contain char \" ( )    \"."},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(creator.CheckTableName(c.Name), c.Message) << c.Name.toStdString();
        QString field = c.Message;
        field.replace(QStringLiteral("Table Name"), QStringLiteral("Field Name"));
        EXPECT_EQ(creator.CheckFieldName(c.Name), field);
        QString index = c.Message;
        index.replace(QStringLiteral("Table Name"), QStringLiteral("Index Name"));
        EXPECT_EQ(creator.CheckIndexName(c.Name), index);
    }
    // The limit is inclusive: 255 characters pass for a table and 256 fail. For the 129 i's plus a
    // space, the length message is given instead of a character message.
    EXPECT_EQ(creator.CheckTableName(QString(256, QLatin1Char('t'))),
              QStringLiteral("Table Name length can not > 255."));
    EXPECT_EQ(creator.CheckTableName(QString(255, QLatin1Char('t'))), QString());
    EXPECT_EQ(creator.CheckFieldName(QString(129, QLatin1Char('f'))),
              QStringLiteral("Field Name length can not > 128."));
    EXPECT_EQ(creator.CheckIndexName(QString(129, QLatin1Char('i')) + QLatin1Char(' ')),
              QStringLiteral("Index Name length can not > 128."));
}

TEST(TableCreatorTest, RunsTheStatementsThroughItsExecutor) {
    TMsSqlTableCreator creator;
    TRecordingExecutor executor;
    TTableInfo info = Describe("dbo", "T", {{"a", "int", true}, {"b", "int"}, {"c", "int"}});
    AddIndex(info, "ix_b", "b", false);
    AddIndex(info, "ix_c", "c", false);

    // BuildAndExecute needs an executor, and throws Exception when none is set.
    EXPECT_THROW(creator.BuildAndExecute(info), Exception) << "no executor";
    creator.SetExecutor(&executor);
    // BuildAndCreateTable runs only CreateSql; CreateIndexes then runs the two index statements,
    // giving three statements in all.
    EXPECT_TRUE(creator.BuildAndCreateTable(info));
    EXPECT_EQ(executor.Statements, QStringList({creator.CreateSql}));
    creator.CreateIndexes();
    EXPECT_EQ(executor.Statements.size(), 3);

    executor.Statements.clear();
    creator.BuildAndExecute(info);
    EXPECT_EQ(executor.Statements,
              QStringList({creator.CreateSql, creator.IndexSqls[0], creator.IndexSqls[1]}));

    // A failing index statement stops the remaining ones.
    executor.Statements.clear();
    executor.FailAt = 2;
    // Execute runs the last built statements again. Failing at statement 2, the first index
    // statement, leaves the second index statement unsent.
    EXPECT_THROW(creator.Execute(), Exception);
    EXPECT_EQ(executor.Statements.size(), 2);
    // A failing CREATE TABLE runs no index statement.
    executor.Statements.clear();
    executor.FailAt = 1;
    // When CREATE TABLE itself fails, no index statement follows it.
    EXPECT_THROW(creator.Execute(), Exception);
    EXPECT_EQ(executor.Statements.size(), 1);
}

// The SQLite creator quotes names with double quotes and leaves out the schema. An identity column
// that is the whole key, or that has no key, becomes INTEGER PRIMARY KEY AUTOINCREMENT with no
// constraint line. An identity inside a longer key keeps its plain type and the constraint. An
// index name gets _ and the table name without spaces appended, unless it already is that table
// name.
TEST(TableCreatorTest, SqliteCreatorWritesItsOwnIdentityAndIndexNames) {
    TSqliteTableCreator creator;
    EXPECT_EQ(creator.DefaultType, QStringLiteral("text"));
    EXPECT_EQ(creator.TypeModes, QStringList({"text"}));
    const QString k255(255, QLatin1Char('k')); // the length limit of names
    struct TCase {
        const char* Title;
        TTableInfo Info;
        QString Expected;
    };
    const std::vector<TCase> cases = {
        {"identity key",
         Describe("dbo", "T", {{"Id", "int", true, true}, {"Name", "nvarchar(50)", false, false, "x"}}),
         "create table \"T\" (\r\n\"Id\" INTEGER not null  PRIMARY KEY AUTOINCREMENT,\r\n\"Name\" "
         "nvarchar(50) DEFAULT 'x' \r\n)"},
        {"identity without key", Describe("", "T", {{"Id", "bigint", false, true}, {"v", "text"}}),
         "create table \"T\" (\r\n\"Id\" INTEGER PRIMARY KEY AUTOINCREMENT,\r\n\"v\" text\r\n)"},
        {"identity inside a longer key",
         Describe("", "T", {{"Id", "int", true, true}, {"Part", "int", true}}),
         "create table \"T\" (\r\n\"Id\" int not null ,\r\n\"Part\" int not null ,\r\nCONSTRAINT pk_T "
         "PRIMARY KEY(\"Id\",\"Part\")\r\n)"},
        // The key is the description's column whatever name it is written with.
        {"identity key cut to the length limit",
         Describe("", "T", {{k255 + QStringLiteral("12345"), "int", true, true}, {"v", "text"}}),
         "create table \"T\" (\r\n\"" + k255 +
             "\" INTEGER not null  PRIMARY KEY AUTOINCREMENT,\r\n\"v\" text\r\n)"},
        {"identity key with an _n ending",
         Describe("", "T",
                  {{k255 + QStringLiteral("aaaaa"), "int"}, {k255 + QStringLiteral("bbbbb"), "int", true, true}}),
         "create table \"T\" (\r\n\"" + k255 + "\" int,\r\n\"" + k255.left(253) +
             "_2\" INTEGER not null  PRIMARY KEY AUTOINCREMENT\r\n)"},
    };
    // One creator serves every case, so each BuildSql has to start from an empty state.
    for (TCase c : cases) {
        creator.BuildSql(c.Info);
        EXPECT_EQ(creator.CreateSql, c.Expected) << c.Title;
    }
    TTableInfo info = Describe("", "Order Lines", {{"a", "int"}, {"b", "int"}});
    AddIndex(info, "ix_a", "a", true);
    AddIndex(info, "Order Lines", "b", false);
    creator.BuildSql(info);
    // The index named Order Lines is written as OrderLines alone, not with the table name appended
    // a second time.
    EXPECT_EQ(creator.IndexSqls,
              QStringList({"create unique index ix_a_OrderLines on \"Order Lines\" (\"a\")",
                           "create index OrderLines on \"Order Lines\" (\"b\")"}));
}

// Every spelling of a database type reaches the same creator class. An unknown type throws an
// Exception whose message names the unit and class it looked for, built from the type name.
TEST(TableCreatorTest, MadeByTypeKeyThroughTheRegistry) {
    EXPECT_EQ(TTableCreator::ForDBType(QStringLiteral("MsSql"))->ClassName(),
              QStringLiteral("TMsSqlTableCreator"));
    EXPECT_EQ(TTableCreator::ForDBType(QStringLiteral("SQL Server"))->ClassName(),
              QStringLiteral("TMsSqlTableCreator"));
    EXPECT_EQ(TTableCreator::ForDBType(QStringLiteral("Sqlite"))->ClassName(),
              QStringLiteral("TSqliteTableCreator"));
    try {
        TTableCreator::ForDBType(QStringLiteral("Oracle"));
        FAIL() << "no creator for Oracle";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Can not find class type: UOracleTableCreator.TOracleTableCreator"));
    }
}

namespace {
struct SqliteTableCreationTest : ::testing::Test {
    // The file is created if missing. The executor gets the open connection before the creator
    // uses the executor, and the dictionary reads back from the same connection.
    void SetUp() override {
        Conn.ProviderName = QStringLiteral("SQLite");
        Conn.Database = Folder.File(QStringLiteral("t.db"));
        Conn.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        Conn.Connect();
        Executor.SetConnection(&Conn);
        Creator.SetExecutor(&Executor);
        Dictionary = TDBObjectFactory::NewDictionary(&Conn);
    }
    // Declared first, so it is destroyed last, after the connection that uses its file.
    TTempFolder Folder;
    TUniConnection Conn;
    TUniSqlExecutor Executor;
    TSqliteTableCreator Creator;
    std::unique_ptr<TDBDictionary> Dictionary;
};
} // namespace

// What the SQLite creator writes, SQLite takes, and its catalogue describes the same way.
TEST_F(SqliteTableCreationTest, CreatesWhatItsCatalogueDescribesAgain) {
    TTableInfo info = Describe("dbo", "Order Lines",
                               {{"Id", "integer", true, true},
                                {"Code", "nvarchar(20)", false, false, "it's"},
                                {"Qty", "decimal(12,3)"},
                                {"Note", "nvarchar(MAX)"}});
    AddIndex(info, "ux_code", "Code", true);
    AddIndex(info, "ix_qty_note", "Qty,Note", false);
    Creator.BuildAndExecute(info);
    // The table is read back without a schema, since the SQLite creator dropped dbo.
    std::unique_ptr<TTableInfo> read = Dictionary->GetTableInfo(QString(), QStringLiteral("Order Lines"));
    // Types read back as written, except that nvarchar(MAX) comes back as nvarchar.
    EXPECT_EQ(read->FieldTypes.Lines(),
              QStringList({"Id=INTEGER", "Code=nvarchar(20)", "Qty=decimal(12,3)", "Note=nvarchar"}));
    // The unique index leaves Code nullable, as the description has it.
    EXPECT_EQ(read->NullFlags.Lines(), QStringList({"Id=-1", "Code=0", "Qty=0", "Note=0"}));
    // The default comes back quoted, with its quote doubled as written.
    EXPECT_EQ(read->DefaultValues.Value(QStringLiteral("Code")), QStringLiteral("'it''s'"));
    EXPECT_EQ(read->PrimaryKeys.Lines(), QStringList({"Id=-1"}));
    EXPECT_EQ(read->IdentityFields.Lines(), QStringList({"Id=-1"}));
    // The index names carry the table-name ending added by the creator.
    EXPECT_EQ(read->IndexFields.Lines(),
              QStringList({"ux_code_OrderLines=Code", "ix_qty_note_OrderLines=Qty,Note"}));
    EXPECT_EQ(read->IndexTypes.Value(QStringLiteral("ux_code_OrderLines")), QStringLiteral("UNIQUE"));

    // A second table with the same index names gets its own.
    info.TableName = QStringLiteral("Order Lines 2");
    // SQLite index names must be unique across the whole database, so the different table-name
    // ending is what lets the same index names be created again.
    EXPECT_NO_THROW(Creator.BuildAndExecute(info));
    // A failing statement raises the statement and the database's message.
    try {
        // Building again for an existing table fails on CREATE TABLE, which is the statement the
        // message must start with.
        Creator.BuildAndExecute(info);
        FAIL() << "the table exists";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(Creator.CreateSql + QStringLiteral("\r\n")))
            << e.Message().toStdString();
    }
}

// A table of SQL Server types is created in SQLite with types that SQLite keeps and that read back as
// the same kinds of values, and described back for SQL Server with its lengths and precisions.
// SQLite refuses an index on a column name the table does not have, so the renamed columns must be
// named as created.
TEST_F(SqliteTableCreationTest, IndexesOnRenamedColumnsAreCreated) {
    const QString long260 = QString(255, QLatin1Char('c')) + QStringLiteral("12345");
    TTableInfo info = Describe("", "T", {{"Code", "int"}, {"code", "int"}, {long260, "int"}});
    // ix_code names code, which became code_2, and ix_long names the 260-character column, which
    // was cut to 255.
    AddIndex(info, "ix_code", "code", false);
    AddIndex(info, "ix_long", long260, false);
    EXPECT_NO_THROW(Creator.BuildAndExecute(info));
    std::unique_ptr<TTableInfo> read = Dictionary->GetTableInfo(QString(), QStringLiteral("T"));
    EXPECT_EQ(read->IndexFields.Lines(),
              QStringList({"ix_code_T=code_2", "ix_long_T=" + QString(255, QLatin1Char('c'))}));
}

// An identity key renamed to fit the length limit is still the table's row id and counts on by
// itself.
TEST_F(SqliteTableCreationTest, RenamedIdentityKeyKeepsItsAutoincrement) {
    const QString long260 = QString(255, QLatin1Char('k')) + QStringLiteral("12345");
    TTableInfo info = Describe("", "T", {{long260, "int", true, true}, {"v", "text"}});
    ASSERT_NO_THROW(Creator.BuildAndExecute(info));
    // Neither insert gives the key, so SQLite must fill it itself, giving 1 and 2.
    Conn.ExecSQL(QStringLiteral("insert into \"T\" (v) values ('a')"));
    Conn.ExecSQL(QStringLiteral("insert into \"T\" (v) values ('b')"));
    std::unique_ptr<TTableInfo> read = Dictionary->GetTableInfo(QString(), QStringLiteral("T"));
    EXPECT_EQ(read->IdentityFields.Lines(), QStringList({QString(255, QLatin1Char('k')) + "=-1"}));
    TUniQuery q;
    q.SetConnection(&Conn);
    q.SetSQL(QStringLiteral("select count(*) from \"T\" where \"") + QString(255, QLatin1Char('k')) +
             QStringLiteral("\" in (1, 2)"));
    q.Open();
    // Both rows hold 1 or 2 in the cut column, so it is the autoincrementing row id.
    EXPECT_EQ(q.Fields(0)->AsInteger(), 2);
}

// Each SQL Server type is mapped to SQLite, created, read back through the dictionary and through
// a query, and then mapped back. The end type differs from the start where the trip loses detail:
// varchar(50) comes back as nvarchar(50), datetime as datetime2, and binary(16) as varbinary(MAX).
TEST_F(SqliteTableCreationTest, SqlServerTablesGoToSqliteAndBack) {
    struct TCase {
        const char* MsSql;
        const char* Sqlite;
        TFieldType Read; // as the access layer reads the SQLite column
        const char* Back;
    };
    const std::vector<TCase> cases = {
        {"bigint", "bigint", ftLargeint, "bigint"},
        {"int", "int", ftInteger, "int"},
        {"smallint", "int", ftInteger, "int"},
        {"bit", "bit", ftBoolean, "bit"},
        {"decimal(18,2)", "decimal(18,2)", ftFMTBcd, "decimal(18,2)"},
        {"numeric(10,3)", "decimal(10,3)", ftFMTBcd, "decimal(10,3)"},
        {"money", "money", ftFMTBcd, "money"},
        {"float", "float", ftFloat, "float"},
        {"real", "real", ftFloat, "float"},
        {"char(10)", "char(10)", ftWideString, "nchar(10)"},
        {"nvarchar(50)", "nvarchar(50)", ftWideString, "nvarchar(50)"},
        {"varchar(50)", "varchar(50)", ftWideString, "nvarchar(50)"},
        {"nvarchar(MAX)", "text", ftWideMemo, "nvarchar(MAX)"},
        {"varchar(MAX)", "text", ftWideMemo, "nvarchar(MAX)"},
        {"xml", "text", ftWideMemo, "nvarchar(MAX)"},
        {"date", "date", ftDate, "date"},
        {"datetime", "datetime", ftTimeStamp, "datetime2"},
        {"datetime2", "datetime", ftTimeStamp, "datetime2"},
        {"time", "time", ftTime, "time"},
        {"uniqueidentifier", "uniqueidentifier", ftGuid, "uniqueidentifier"},
        {"binary(16)", "blob(16)", ftBlob, "varbinary(MAX)"},
        {"varbinary(MAX)", "blob", ftBlob, "varbinary(MAX)"},
        {"image", "blob", ftBlob, "varbinary(MAX)"},
    };
    TTableInfo info;
    info.SchemaName = QStringLiteral("dbo");
    info.TableName = QStringLiteral("types");
    for (size_t i = 0; i < cases.size(); ++i)
        info.AddField(QStringLiteral("c%1").arg(i), QString::fromLatin1(cases[i].MsSql), false, QString());
    TDBFieldTypeMap toSqlite;
    toSqlite.SetSourceDBType(QStringLiteral("MsSql"));
    toSqlite.SetDestDBType(QStringLiteral("Sqlite"));
    // MapTypes keeps the column names, so the mapped list can replace FieldTypes directly.
    info.FieldTypes = toSqlite.MapTypes(info.FieldTypes);
    Creator.BuildAndExecute(info);

    const TNameValueList created = Dictionary->GetFieldTypes(QString(), QStringLiteral("types"));
    TUniQuery query;
    query.SetConnection(&Conn);
    query.SetSQL(QStringLiteral("select * from types"));
    query.Open();
    TDBFieldTypeMap back;
    back.SetSourceDBType(QStringLiteral("Sqlite"));
    back.SetDestDBType(QStringLiteral("MsSql"));
    const TNameValueList backTypes = back.MapTypes(created);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        // Lower-cased, so only the type is compared and not the case in which the catalogue
        // reports it.
        EXPECT_EQ(created.ValueFromIndex(qsizetype(i)).toLower(), QString::fromLatin1(c.Sqlite)) << c.MsSql;
        // The field types are compared by their names.
        EXPECT_EQ(FieldTypeName(query.Fields(int(i))->DataType()), FieldTypeName(c.Read)) << c.MsSql;
        EXPECT_EQ(backTypes.ValueFromIndex(qsizetype(i)), QString::fromLatin1(c.Back)) << c.MsSql;
    }
}
