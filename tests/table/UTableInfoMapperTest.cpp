#include "common/BwDatabaseFixture.h"
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlExecutor.h"
#include "platform/URttiUtil.h"
#include "table/UCreateDestTableCommand.h"
#include "table/UCreateTableDialogCommand.h"
#include "table/UDefaultValueText.h"
#include "table/UDestTableCreator.h"
#include "table/UMsSqlTableCreator.h"
#include "table/USqliteTableCreator.h"
#include "table/UTableCreateHelper.h"
#include "table/UTableInfoMapper.h"

#include <gtest/gtest.h>

namespace {
// One column for Describe: an empty Default means none, Key adds it to the primary key and
// Identity marks it as an identity field.
struct TColumn {
    const char* Name;
    const char* Type;
    const char* Default = "";
    bool Key = false;
    bool Identity = false;
};

// Builds a TTableInfo in column order. Key and identity columns are recorded with the value "-1",
// which is the marker the later expected key and identity lines compare against.
TTableInfo Describe(const QString& schema, const QString& table, const std::vector<TColumn>& columns) {
    TTableInfo info;
    info.SchemaName = schema;
    info.TableName = table;
    for (const TColumn& c : columns) {
        const QString name = QString::fromUtf8(c.Name);
        info.AddField(name, QString::fromUtf8(c.Type), c.Key, QString::fromUtf8(c.Default));
        if (c.Key)
            info.PrimaryKeys.SetValue(name, QStringLiteral("-1"));
        if (c.Identity)
            info.IdentityFields.SetValue(name, QStringLiteral("-1"));
    }
    return info;
}

// Registers an index by name with its comma-separated column list, and records its kind in
// IndexTypes under the same name.
void AddIndex(TTableInfo& info, const char* name, const char* columns, bool unique) {
    info.IndexFields.SetValue(QString::fromUtf8(name), QString::fromUtf8(columns));
    info.IndexTypes.SetValue(QString::fromUtf8(name), unique ? TTableInfo::Unique : TTableInfo::NonUnique);
}

// ForceCreateDatabase lets the connection create the file if it does not exist yet. The connection
// is opened before the factory is returned, so callers can execute SQL right away.
std::unique_ptr<TDBObjectFactory> SqliteDatabase(const QString& file) {
    auto db = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
    db->Connection()->Database = file;
    db->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    db->Connection()->Connect();
    return db;
}

// Reads the first column of every row as text, in row order. A null is turned into "<null>" so it
// cannot be mistaken for an empty string.
QStringList Column(TUniConnection* connection, const QString& sql) {
    TUniQuery q;
    q.SetConnection(connection);
    q.SetSQL(sql);
    q.Open();
    QStringList values;
    for (; !q.Eof(); q.Next())
        values << (q.Fields(0)->IsNull() ? QStringLiteral("<null>") : q.Fields(0)->AsString());
    return values;
}
} // namespace

// Each server text must give the same result from Analyze and from the mapper's
// SimplifyDefaultValue.
TEST(TableInfoMapperTest, SimplifiesDefaultTexts) {
    struct TCase {
        const char* Server;
        const char* Text;
        bool Expression;
    };
    // Outer parentheses and quotes are removed, and doubled quotes are undone; "('it''s (x)')"
    // gives it's (x). SQL Server, PostgreSQL and SQLite spellings are all covered. A sequence call
    // and NULL both give an empty constant. Texts that carry a statement separator come out as
    // non-expressions.
    const TCase cases[] = {
        {"((0))", "0", false},
        {"((1.5))", "1.5", false},
        {"((-1))", "-1", false},
        {"('abc')", "abc", false},
        {"(N'abc')", "abc", false},
        {"(N'Nancy')", "Nancy", false},
        {"('ASIGN')", "ASIGN", false},
        {"('')", "", false},
        {"('it''s (x)')", "it's (x)", false},
        {"(getdate())", "getdate()", true},
        {"(newid())", "newid()", true},
        {"(CONVERT([bit],(0)))", "CONVERT([bit],(0))", true},
        {"((1)+(2))", "(1)+(2)", true},
        {"(0x1F)", "0x1F", true},
        {"'abc'::character varying", "abc", false},
        {"nextval('orders_id_seq'::regclass)", "", false},
        // SQLite's own spellings.
        {"'x'", "x", false},
        {"0", "0", false},
        {"abc", "abc", false},
        {"NULL", "", false},
        {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP", true},
        {"(datetime('now','localtime'))", "datetime('now','localtime')", true},
        {"", "", false},
        // Texts that are no harmless expression are read by the plain steps and stay constants.
        {"(1);drop table t--", "1", false},
        {"(getdate();drop table t)", "getdate();drop table t)", false},
    };
    TTableInfoMapper mapper;
    for (const TCase& c : cases) {
        const QString server = QString::fromUtf8(c.Server);
        const UDefaultValueText::TDefaultValue value = UDefaultValueText::Analyze(server);
        EXPECT_EQ(value.Text, QString::fromUtf8(c.Text)) << c.Server;
        EXPECT_EQ(value.Expression, c.Expression) << c.Server;
        EXPECT_EQ(mapper.SimplifyDefaultValue(server), QString::fromUtf8(c.Text)) << c.Server;
    }
}

TEST(TableInfoMapperTest, RecognisesFunctionCallsAndHarmlessExpressions) {
    struct TCase {
        const char* Text;
        bool Safe;
        bool Call;
    };
    const TCase cases[] = {
        {"getdate()", true, true},
        {"dbo.fn(1, 'a''b')", true, true},
        {"[dbo].[fn]()", true, true},
        {"CONVERT([bit],(0))", true, true},
        {"(1)+(2)", true, false},
        {"f(1)+g(2)", true, false},
        {"CURRENT_TIMESTAMP", true, false},
        {"getdate()) ; drop table t", false, false},
        {"f(1) -- x", false, false},
        {"f(/* x */)", false, false},
        {"f(1", false, false},
        {"f(1))", false, false},
        {"f('1)", false, false},
        {"", false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(UDefaultValueText::IsSafeExpression(QString::fromUtf8(c.Text)), c.Safe) << c.Text;
        EXPECT_EQ(UDefaultValueText::IsFunctionCall(QString::fromUtf8(c.Text)), c.Call) << c.Text;
    }
}

// Keys, indexes over (max) columns, defaults and their kinds, between databases of one type and of two.
TEST(TableInfoMapperTest, MapsKeysIndexesAndDefaults) {
    // Keys, Indexes, Defaults and Expressions are the expected Lines() of PrimaryKeys,
    // IndexFields, DefaultValues and ExpressionDefaults after mapping.
    struct TCase {
        const char* Title;
        const char* SourceType;
        const char* DestType;
        QStringList Keys;
        QStringList Indexes;
        QStringList Defaults;
        QStringList Expressions;
    };
    // Both cases expect the identity column Id appended after the source keys. Between two SQL
    // Server types, indexes that include the nvarchar(MAX) column Note are dropped and getdate()
    // stays as an expression default. Towards SQLite all three indexes stay, but only
    // CURRENT_TIMESTAMP stays as an expression. "MsSql" and "SQL Server" are both given as type
    // names.
    const std::vector<TCase> cases = {
        {"SQL Server to SQL Server",
         "MsSql",
         "MsSql",
         {"Code=-1", "Note=false", "Id=-1"},
         {"ux_name=Name"},
         {"Id=", "Code=ASIGN", "Name=Nancy", "Note=", "Created=getdate()", "Qty=0",
          "Stamp=CURRENT_TIMESTAMP"},
         {"Stamp=-1", "Created=-1"}},
        {"SQL Server to SQLite: expressions other than CURRENT_TIMESTAMP are left out",
         "SQL Server",
         "SQLite",
         {"Code=-1", "Note=-1", "Id=-1"},
         {"ix_note=Note", "ix_name_note=Name,Note", "ux_name=Name"},
         {"Id=", "Code=ASIGN", "Name=Nancy", "Note=", "Created=", "Qty=0", "Stamp=CURRENT_TIMESTAMP"},
         {"Stamp=-1"}},
    };
    for (const TCase& c : cases) {
        // A fresh description for each case, since MapTableInfo changes it in place.
        TTableInfo info = Describe("dbo", "T",
                                   {{"Id", "int", "", false, true},
                                    {"Code", "nvarchar(20)", "(N'ASIGN')", true},
                                    {"Name", "nvarchar(50)", "(N'Nancy')"},
                                    {"Note", "nvarchar(MAX)", "", true},
                                    {"Created", "datetime", "(getdate())"},
                                    {"Qty", "decimal(12,3)", "((0))"},
                                    {"Stamp", "datetime", "CURRENT_TIMESTAMP"}});
        AddIndex(info, "ix_note", "Note", false);
        AddIndex(info, "ix_name_note", "Name,Note", false);
        AddIndex(info, "ux_name", "Name", true);
        TTableInfoMapper mapper;
        mapper.MapTableInfo(info, QString::fromLatin1(c.SourceType), QString::fromLatin1(c.DestType));
        EXPECT_EQ(info.PrimaryKeys.Lines(), c.Keys) << c.Title;
        EXPECT_EQ(info.IndexFields.Lines(), c.Indexes) << c.Title;
        // An index dropped from IndexFields must also leave IndexTypes, so the two name lists stay
        // equal.
        EXPECT_EQ(info.IndexTypes.Names(), info.IndexFields.Names()) << c.Title;
        EXPECT_EQ(info.DefaultValues.Lines(), c.Defaults) << c.Title;
        EXPECT_EQ(info.ExpressionDefaults.Lines(), c.Expressions) << c.Title;
    }
}

// SQLite text without a length becomes nvarchar(MAX) on SQL Server, which no index may include.
TEST(TableInfoMapperTest, IndexesOverTextBecomingMaxAreLeftOutForSqlServer) {
    TTableInfo info = Describe("", "src",
                               {{"id", "integer", "", true, true},
                                {"made", "datetime", "CURRENT_TIMESTAMP"},
                                {"note", "text", "'it''s'"},
                                {"tag", "varchar(10)"}});
    AddIndex(info, "ix_tag_note", "tag,note", false);
    AddIndex(info, "ix_tag", "tag", false);
    TTableInfoMapper mapper;
    // The expected types below show integer to bigint, datetime to datetime2, text to
    // nvarchar(MAX) and varchar(10) to nvarchar(10).
    mapper.MapTableInfo(info, QStringLiteral("SQLite"), QStringLiteral("SQL Server"));
    EXPECT_EQ(info.FieldTypes.Lines(),
              QStringList({"id=bigint", "made=datetime2", "note=nvarchar(MAX)", "tag=nvarchar(10)"}));
    // ix_tag_note is gone because note became nvarchar(MAX).
    EXPECT_EQ(info.IndexFields.Lines(), QStringList({"ix_tag=tag"}));
    // The SQLite spelling 'it''s' becomes the plain constant it's.
    EXPECT_EQ(info.DefaultValues.Lines(),
              QStringList({"id=", "made=CURRENT_TIMESTAMP", "note=it's", "tag="}));
    TMsSqlTableCreator creator;
    creator.BuildSql(info);
    // With no schema the table is named just [src]. The expression default is wrapped in
    // parentheses, the constant is quoted again with its quote doubled, and the key constraint is
    // named pk_ plus the table name.
    EXPECT_EQ(creator.CreateSql, QStringLiteral("create table [src] (\r\n"
                                                "[id] bigint not null  IDENTITY,\r\n"
                                                "[made] datetime2 DEFAULT (CURRENT_TIMESTAMP) ,\r\n"
                                                "[note] nvarchar(MAX) DEFAULT 'it''s' ,\r\n"
                                                "[tag] nvarchar(10),\r\n"
                                                "CONSTRAINT pk_src PRIMARY KEY([id])\r\n"
                                                ")"));
    // Index statements are kept apart from CreateSql in IndexSqls.
    EXPECT_EQ(creator.IndexSqls, QStringList({"create index ix_tag on [src] ([tag])"}));
}

// A function default reaches the statement as the call; constants keep their quoted form; a text
// marked as an expression that is no harmless one is still quoted.
TEST(TableInfoMapperTest, SqlServerStatementWritesExpressionDefaultsAsTheyAre) {
    TTableInfo info = Describe("dbo", "T",
                               {{"Id", "int", "", true, true},
                                {"Created", "datetime", "(getdate())"},
                                {"Flag", "bit", "((0))"},
                                {"Calc", "int", "((1)+(2))"},
                                {"Name", "nvarchar(10)", "('it''s')"}});
    TTableInfoMapper mapper;
    mapper.MapTableInfo(info, QStringLiteral("MsSql"), QStringLiteral("MsSql"));
    // Name is given a constant holding a quote and a separator, and it is marked as an expression.
    // The expected statement shows it still written as a quoted constant because it is not a
    // harmless expression.
    info.DefaultValues.SetValue(QStringLiteral("Name"), QStringLiteral("x'); drop table t; --"));
    info.ExpressionDefaults.SetValue(QStringLiteral("Name"), QStringLiteral("-1"));
    TMsSqlTableCreator creator;
    creator.BuildSql(info);
    // getdate() is written without extra parentheses, the constant 0 is quoted, and the non-call
    // expression (1)+(2) is wrapped in one more pair of parentheses.
    EXPECT_EQ(creator.CreateSql, QStringLiteral("create table [dbo].[T] (\r\n"
                                                "[Id] int not null  IDENTITY,\r\n"
                                                "[Created] datetime DEFAULT getdate() ,\r\n"
                                                "[Flag] bit DEFAULT '0' ,\r\n"
                                                "[Calc] int DEFAULT ((1)+(2)) ,\r\n"
                                                "[Name] nvarchar(10) DEFAULT 'x''); drop table t; --' ,\r\n"
                                                "CONSTRAINT pk_T PRIMARY KEY([Id])\r\n"
                                                ")"));
}

namespace {
// Both databases are SQLite files in a temporary folder. Members are destroyed in reverse order,
// so Target and Source go before Folder.
struct DestTableTest : ::testing::Test {
    void SetUp() override {
        Source = SqliteDatabase(Folder.File(QStringLiteral("source.db")));
        Target = SqliteDatabase(Folder.File(QStringLiteral("target.db")));
    }
    void SourceSql(const QString& sql) { Source->Connection()->ExecSQL(sql); }
    QStringList TargetValues(const QString& sql) { return Column(Target->Connection(), sql); }

    // A source table with an autoincrement key, a quoted default, date-time expressions, a unique and a
    // two-column index.
    void MakeSourceTable() {
        // The doubled quote makes the stored default A'B. The stamp default is a function in
        // parentheses, while made uses the bare CURRENT_TIMESTAMP keyword.
        SourceSql(QStringLiteral(
            "create table src (id integer primary key autoincrement, code varchar(20) not null default "
            "'A''B', made datetime default CURRENT_TIMESTAMP, stamp text default (datetime('now')), qty "
            "decimal(10,2) default 0, note text)"));
        SourceSql(QStringLiteral("create unique index ux_code on src (code)"));
        SourceSql(QStringLiteral("create index ix_made_note on src (made, note)"));
    }

    TTempFolder Folder;
    std::unique_ptr<TDBObjectFactory> Source;
    std::unique_ptr<TDBObjectFactory> Target;
};
} // namespace

// A SQL Server description mapped to SQLite and created there: the keys (the identity column joins
// the primary key), indexes and constant defaults arrive; SQL Server's functions do not.
TEST_F(DestTableTest, CreatesASqliteTableFromASqlServerDescription) {
    TTableInfo info = Describe("dbo", "Orders",
                               {{"Id", "int", "", false, true},
                                {"Code", "nvarchar(20)", "(N'ASIGN')", true},
                                {"Name", "nvarchar(50)", "(N'Nancy')"},
                                {"Created", "datetime", "(getdate())"},
                                {"Qty", "decimal(12,3)", "((0))"},
                                {"Note", "nvarchar(MAX)"},
                                {"Guid", "uniqueidentifier", "(newid())"}});
    AddIndex(info, "ix_note", "Note", false);
    AddIndex(info, "ix_name_note", "Name,Note", false);
    AddIndex(info, "ux_name", "Name", true);
    TTableInfoMapper mapper;
    // After mapping, the identity column joins the key, indexes stay, and only constant defaults
    // remain.
    mapper.MapTableInfo(info, QStringLiteral("SQL Server"), QStringLiteral("SQLite"));
    TSqliteTableCreator creator;
    // The creator runs its statements through the target's executor, so BuildAndExecute creates
    // the table in target.db.
    creator.SetExecutor(Target->SqlExecutor());
    creator.BuildAndExecute(info);

    // SQLite reports the type names it knows in capitals.
    std::unique_ptr<TTableInfo> read =
        Target->Dictionary()->GetTableInfo(QString(), QStringLiteral("Orders"));
    EXPECT_EQ(read->FieldTypes.Lines(),
              QStringList({"Id=INT", "Code=nvarchar(20)", "Name=nvarchar(50)", "Created=datetime",
                           "Qty=decimal(12,3)", "Note=TEXT", "Guid=uniqueidentifier"}))
        << read->Describe().toStdString();
    // The source's key first, then the identity column that joined it.
    EXPECT_EQ(read->PrimaryKeys.Lines(), QStringList({"Code=-1", "Id=-1"}));
    // SQLite reports constant defaults with their quotes. The function defaults getdate() and
    // newid() read back as empty because they were not carried over.
    EXPECT_EQ(read->DefaultValues.Lines(),
              QStringList({"Id=", "Code='ASIGN'", "Name='Nancy'", "Created=", "Qty='0'", "Note=", "Guid="}));
    // Index names created on SQLite get the table name appended, so ix_note becomes
    // ix_note_Orders.
    EXPECT_EQ(read->IndexFields.Lines(),
              QStringList({"ix_note_Orders=Note", "ix_name_note_Orders=Name,Note", "ux_name_Orders=Name"}));
    EXPECT_EQ(read->IndexTypes.Value(QStringLiteral("ux_name_Orders")), TTableInfo::Unique);
}

// A SQLite table copied to another SQLite database through the command: the table first, its indexes
// when asked, once; date-time expression defaults keep working.
TEST_F(DestTableTest, CommandCreatesATableFromItsSourceAndItsIndexesLater) {
    MakeSourceTable();
    TCreateDestTableCommand command;
    command.SetSourceDictionary(Source->Dictionary());
    // Create picks the creator from the target database's type, which the next line expects to be
    // the SQLite one.
    command.Create(Target.get());
    EXPECT_EQ(command.Creator()->ClassName(), QStringLiteral("TSqliteTableCreator"));
    // The call returns the name the table was created under. It releases the creator's description
    // and holds the index statements back until CreateIndexes.
    EXPECT_EQ(command.CreateTableFromSource(QStringLiteral("SQLite"), QString(), QStringLiteral("src"),
                                            QStringLiteral("SQLite"), QString(), QStringLiteral("dst")),
              QStringLiteral("dst"));
    EXPECT_EQ(command.Creator()->TableInfo(), nullptr);
    EXPECT_TRUE(Target->Dictionary()->GetTableInfo(QString(), QStringLiteral("dst"))->IndexFields.IsEmpty());

    command.CreateIndexes();
    std::unique_ptr<TTableInfo> read = Target->Dictionary()->GetTableInfo(QString(), QStringLiteral("dst"));
    EXPECT_EQ(read->IndexFields.Lines(), QStringList({"ux_code_dst=code", "ix_made_note_dst=made,note"}));
    EXPECT_EQ(read->PrimaryKeys.Lines(), QStringList({"id=-1"}));
    EXPECT_EQ(read->IdentityFields.Lines(), QStringList({"id=-1"}));
    // Both date-time defaults are read back: the keyword as it is, and the function call without
    // its outer parentheses.
    EXPECT_EQ(read->DefaultValues.Lines(), QStringList({"id=", "code='A''B'", "made=CURRENT_TIMESTAMP",
                                                        "stamp=datetime('now')", "qty='0'", "note="}));
    // Held statements go once: a second call sends nothing the database would refuse.
    EXPECT_NO_THROW(command.CreateIndexes());

    // Only note is given, so every other column must come from its default.
    Target->Connection()->ExecSQL(QStringLiteral("insert into dst (note) values ('n')"));
    // Default date-time text has the form YYYY-MM-DD HH:MM:SS, 19 characters, so both comparisons
    // giving 1 show that made and stamp were filled.
    EXPECT_EQ(TargetValues(QStringLiteral("select code || '|' || qty || '|' || (length(made) = 19) || '|' || "
                                          "(length(stamp) = 19) from dst")),
              QStringList({"A'B|0|1|1"}));
}

TEST_F(DestTableTest, CommandFailuresLeaveNoStatementsBehind) {
    MakeSourceTable();
    TCreateDestTableCommand command;
    // Without Create there is no creator, and CreateIndexes throws.
    EXPECT_THROW(command.CreateIndexes(), Exception) << "Create was not called";
    command.SetSourceDictionary(Source->Dictionary());
    command.Create(Target.get());
    try {
        command.CreateTableFromSource(QStringLiteral("SQLite"), QString(), QStringLiteral("missing"),
                                      QStringLiteral("SQLite"), QString(), QStringLiteral("dst"));
        FAIL() << "the source table does not exist";
    } catch (const Exception& e) {
        // The schema is empty, so the message names the table as ".missing".
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TTableInfoMapper.Map: the source table .missing has no columns "
                                 "or does not exist."));
    }
    // An existing dst makes the next creation fail on the database.
    Target->Connection()->ExecSQL(QStringLiteral("create table dst (a int)"));
    EXPECT_THROW(command.CreateTableFromSource(QStringLiteral("SQLite"), QString(), QStringLiteral("src"),
                                               QStringLiteral("SQLite"), QString(), QStringLiteral("dst")),
                 Exception);
    // After a failed creation no index statements are held and the description is released, so a
    // following CreateIndexes sends nothing.
    EXPECT_TRUE(command.Creator()->IndexSqls.isEmpty());
    EXPECT_EQ(command.Creator()->TableInfo(), nullptr);
    EXPECT_NO_THROW(command.CreateIndexes());
}

TEST_F(DestTableTest, CommandCreatesATableFromFieldLines) {
    TCreateDestTableCommand command;
    command.Create(Target.get());
    // The returned name is cleaned, so "new table" becomes new_table. Field lines without a type,
    // or with an empty one, get TEXT, and an empty line is skipped. A clash on a_b is numbered
    // a_b_2 here, unlike the _001 suffixes of TTableDesign.
    EXPECT_EQ(command.CreateTableFromFields(QString(), QStringLiteral("new table"),
                                            {"a b=int", "c", "", "a.b=bigint", "d="}),
              QStringLiteral("new_table"));
    EXPECT_EQ(Target->Dictionary()->GetFieldTypes(QString(), QStringLiteral("new_table")).Lines(),
              QStringList({"a_b=INT", "c=TEXT", "a_b_2=bigint", "d=TEXT"}));
    // The field line "()=int" is expected to make the call throw.
    EXPECT_THROW(command.CreateTableFromFields(QString(), QStringLiteral("t2"), {"()=int"}), Exception);
}

namespace {
// Stands in for the window layer's create-table command: records what it is given and answers as told.
class TStandInCreateTableCommand : public TCreateTableDialogCommand {
public:
    // Each constructor stores itself here, so the test can reach the instance that the registered
    // factory created inside TDestTableCreator.
    static inline TStandInCreateTableCommand* Last = nullptr;
    TStandInCreateTableCommand() { Last = this; }

    void SetDictionary(TDBDictionary* dictionary) override { Dictionary = dictionary; }
    void SetHelper(TTableCreateHelper* helper) override { Helper = helper; }
    void SetCreator(TTableCreator* creator) override { Creator = creator; }
    // Like the real dialog, it creates the shown table, then records the table name and answers 1.
    int ShowForTableInfo(TTableInfo& info) override {
        Shown = info.Describe();
        // The dialog creates what it shows.
        Creator->BuildAndExecute(info);
        Entered = info.TableName;
        return 1;
    }
    // Records schema, table name and mapped field lines as one text and answers 0, so no table is
    // created on this path.
    int ShowForFields() override {
        Shown = Helper->DestSchema + QLatin1Char('.') + Helper->TableName + QLatin1Char(':') +
                Helper->MappedFields.Lines().join(QLatin1Char(','));
        return 0;
    }
    QString GetEnteredTableName() const override { return Entered; }

    TDBDictionary* Dictionary = nullptr;
    TTableCreateHelper* Helper = nullptr;
    TTableCreator* Creator = nullptr;
    QString Shown;
    QString Entered;
};

// Table switches between a table source and a query source, and Refills counts RefillTableStruct
// calls. The field list uses ft-prefixed type names for the mapper to translate.
class TStandInSource : public TDestTableSource {
public:
    bool IsTableSource() const override { return Table; }
    QString GetSchemaName() const override { return QString(); }
    QString GetTableName() const override { return QStringLiteral("src"); }
    QString GetItemName() const override { return QStringLiteral("Data"); }
    void RefillTableStruct() override { ++Refills; }
    TNameValueList GetFieldTypeList() const override {
        return TNameValueList::FromLines({"a=ftInteger", "b=ftString"});
    }
    bool Table = true;
    int Refills = 0;
};
} // namespace

TEST_F(DestTableTest, DestTableCreatorOpensTheDialogOnTheMappedTableOrOnTheQueryFields) {
    TRttiUtil::RegisterCreator(TCreateTableDialogCommand::QualifiedName(),
                               [] { return new TStandInCreateTableCommand(); });
    MakeSourceTable();
    TDestTableCreator creator;
    creator.Create(Target.get(), Source.get());
    TStandInCreateTableCommand* command = TStandInCreateTableCommand::Last;
    // Create is expected to wire the one command to the target dictionary, the helper and a
    // creator that uses the target's executor.
    ASSERT_EQ(command, creator.Command());
    EXPECT_EQ(command->Dictionary, Target->Dictionary());
    EXPECT_EQ(command->Helper, creator.Helper());
    EXPECT_EQ(command->Creator, creator.Creator());
    EXPECT_EQ(creator.Creator()->Executor(), Target->SqlExecutor());
    EXPECT_EQ(creator.DestDBType(), QStringLiteral("Sqlite"));

    TStandInSource source;
    creator.SetSourceOptions(&source);
    creator.DestSchema = QStringLiteral("main");
    EXPECT_TRUE(creator.Execute());
    EXPECT_TRUE(command->Shown.startsWith(QStringLiteral("Table: main.src\n")))
        << command->Shown.toStdString();
    EXPECT_EQ(creator.GetCreatedTableName(), QStringLiteral("src"));
    EXPECT_EQ(creator.Creator()->TableInfo(), nullptr);
    // The table exists in target.db and is empty.
    EXPECT_EQ(TargetValues(QStringLiteral("select count(*) from src")), QStringList({"0"}));

    source.Table = false;
    EXPECT_FALSE(creator.Execute());
    EXPECT_EQ(source.Refills, 1);
    EXPECT_EQ(command->Shown, QStringLiteral("main.Data:a=integer,b=text"));
}

namespace {
// Runs once for each configured database, as instantiated by BW_DATABASE_TEST_SUITE at the end.
class DestTableDbTest : public TDatabaseTest {};
} // namespace

// A SQLite source table created in the test database (SQLite, or SQL Server where its text column
// becomes nvarchar(MAX) and the index over it is left out); on SQL Server also a table of its own
// whose function defaults must keep working.
TEST_P(DestTableDbTest, CreatesTablesFromASqliteSourceAndFromItsOwnTables) {
    TTempFolder folder;
    std::unique_ptr<TDBObjectFactory> source = SqliteDatabase(folder.File(QStringLiteral("source.db")));
    source->Connection()->ExecSQL(QStringLiteral(
        "create table src (id integer primary key autoincrement, code varchar(20) not null default 'A''B', "
        "made datetime default CURRENT_TIMESTAMP, note text, tag varchar(10))"));
    source->Connection()->ExecSQL(QStringLiteral("create index ix_tag_note on src (tag, note)"));
    source->Connection()->ExecSQL(QStringLiteral("create index ix_tag on src (tag)"));

    // The target is the suite's database, either SQLite or SQL Server, set up from the test
    // settings.
    TDBObjectFactory target(IsSqlite() ? QStringLiteral("Sqlite") : QStringLiteral("MsSql"));
    ApplySettings(*target.Connection());
    target.Connection()->Connect();
    const QString schema = IsSqlite() ? QString() : QStringLiteral("dbo");
    TCreateDestTableCommand command;
    command.SetSourceDictionary(source->Dictionary());
    command.Create(&target);
    // The target's provider name is passed as the destination type.
    EXPECT_EQ(command.CreateTableFromSource(QStringLiteral("SQLite"), QString(), QStringLiteral("src"),
                                            target.Connection()->ProviderName, schema, QStringLiteral("dst")),
              QStringLiteral("dst"));
    command.CreateIndexes();
    std::unique_ptr<TTableInfo> read = target.Dictionary()->GetTableInfo(schema, QStringLiteral("dst"));
    // SQLite appends the table name to index names. On SQL Server only ix_tag remains, because
    // note becomes nvarchar(MAX). Servers that do not keep index names as created are only checked
    // for the one index's column list.
    if (IsSqlite() || !ServerLacks(TServerGap::IndexNamesAsCreated)) {
        EXPECT_EQ(read->IndexFields.Lines(), IsSqlite()
                                                 ? QStringList({"ix_tag_note_dst=tag,note", "ix_tag_dst=tag"})
                                                 : QStringList({"ix_tag=tag"}))
            << read->Describe().toStdString();
    } else {
        EXPECT_EQ(read->IndexFields.Count() == 1 ? read->IndexFields.ValueFromIndex(0) : QString(), QStringLiteral("tag"))
            << read->Describe().toStdString();
    }
    EXPECT_EQ(read->PrimaryKeys.Lines(), QStringList({"id=-1"}));
    Exec(QStringLiteral("insert into dst (note) values ('n')"));
    // The row inserted with only note must get code and made from their defaults.
    EXPECT_EQ(Column(&Conn(), QStringLiteral("select code from dst where made is not null")),
              QStringList({"A'B"}));

    // The same-type copy below needs SQL Server function defaults.
    if (IsSqlite())
        return;
    Exec(QStringLiteral("create table fsrc (id int identity primary key, made datetime default getdate(), "
                        "g uniqueidentifier default newid(), n int default 0, t nvarchar(10) default N'x')"));
    TCreateDestTableCommand same;
    same.SetSourceDictionary(target.Dictionary());
    same.Create(&target);
    // Copies a SQL Server table within the same database, so getdate() and newid() must stay as
    // expression defaults.
    same.CreateTableFromSource(QStringLiteral("SQL Server"), schema, QStringLiteral("fsrc"),
                               QStringLiteral("SQL Server"), schema, QStringLiteral("fdst"));
    Exec(QStringLiteral("insert into fdst default values"));
    // One row with every default filled shows that both the function and the constant defaults
    // work in fdst.
    EXPECT_EQ(Column(&Conn(), QStringLiteral("select count(*) from fdst where made is not null and g is not "
                                             "null and n = 0 and t = N'x'")),
              QStringList({"1"}));
}

BW_DATABASE_TEST_SUITE(DestTableDbTest);
