/*
 * Tests the dictionary classes that describe a database's tables. One group builds the SQL Server
 * catalogue statements and names from a connection that is never opened. Another checks the
 * factory's choice of dictionary by provider name and the static type-text and version helpers.
 * SQLite fixtures read a temporary file through SQLite's own catalogue and through the driver's
 * generic metadata. A live SQL Server test describes a table, recreates it in another schema with
 * the table creator, and describes the copy again. Each test first builds its connection and
 * tables, then asks the dictionary.
 */
#include "common/BwDatabaseFixture.h"

#include "core/UExceptions.h"
#include "db/UDBObjectFactory.h"
#include "db/UMsSqlDBDictionary.h"
#include "db/USqliteDBDictionary.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "table/UMsSqlTableCreator.h"

namespace {
// Builds a connection that has only a provider name and is never connected, so statement and name
// methods can run without a server. The caller owns it through the unique_ptr and must keep it
// alive while a dictionary holds its raw pointer.
std::unique_ptr<TUniConnection> Unconnected(const QString& provider) {
    auto c = std::make_unique<TUniConnection>();
    c->ProviderName = provider;
    return c;
}
} // namespace

// The catalogue statements go to the server as written, with the names as string literals whose
// quotes are doubled, and sort their rows: columns by position, index columns in key order. An empty
// schema is the login's default schema.
TEST(DBDictionaryTest, SqlServerStatementsAreExactAndQuoteTheirNames) {
    auto connection = Unconnected(QStringLiteral("SQL Server"));
    TMsSqlDBDictionary d;
    d.SetConnection(connection.get());
    const QString table = QStringLiteral("O'Brien");
    // Each pair is a schema and the exact text expected after the schema column. For example, s'x
    // becomes ='s''x' and the empty QString becomes =schema_name(). The table O'Brien is written
    // 'O''Brien' in all four statements.
    for (const auto& [schema, condition] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("s'x"), QStringLiteral("='s''x'")}, {QString(), QStringLiteral("=schema_name()")}}) {
        EXPECT_EQ(d.FieldTypesSql(schema, table),
                  QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE, "
                                 "CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA") +
                      condition + QStringLiteral(" and TABLE_NAME ='O''Brien' ORDER BY ORDINAL_POSITION"));
        // Differs from the field-types statement only by COLUMN_DEFAULT and IS_NULLABLE, the extra
        // columns a table description needs for defaults and null flags.
        EXPECT_EQ(d.TableColumnsSql(schema, table),
                  QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, "
                                 "NUMERIC_SCALE, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                                 "TABLE_SCHEMA") +
                      condition + QStringLiteral(" and TABLE_NAME ='O''Brien' ORDER BY ORDINAL_POSITION"));
        // The is_included_column = 0 filter keeps INCLUDE columns out of the index lists. Ordering
        // by index_id, then key_ordinal, keeps each index's rows together with its columns in key
        // order.
        EXPECT_EQ(d.IndexesSql(schema, table),
                  QStringLiteral("select i.is_unique,i.is_primary_key, i.name as IndexName, o.name as TableName, "
                                 " co.[name] as ColumnName "
                                 "from sys.indexes i  join sys.objects o on i.object_id = o.object_id join "
                                 "sys.schemas s on s.schema_id = "
                                 "o.schema_id join sys.index_columns ic on ic.object_id = i.object_id  and "
                                 "ic.index_id = i.index_id join "
                                 "sys.columns co on co.object_id = i.object_id  and co.column_id = ic.column_id "
                                 "where ic.is_included_column "
                                 "= 0 and s.name") +
                      condition + QStringLiteral(" and o.name='O''Brien' order by i.index_id, ic.key_ordinal"));
        // Seed and increment are cast to decimal(38,0), so they arrive as one type whatever
        // integer width the identity column has.
        EXPECT_EQ(
            d.IdentityColumnsSql(schema, table),
            QStringLiteral("select c.name as column_name, cast(c.seed_value as decimal(38,0)) as seed_value, "
                           "cast(c.increment_value as decimal(38,0)) as increment_value from "
                           "sys.identity_columns c join sys.objects o on o.object_id = c.object_id join "
                           "sys.schemas s on s.schema_id = o.schema_id where s.name") +
                condition + QStringLiteral(" and o.name='O''Brien' order by c.column_id"));
    }
}

// Name, schema and statement methods answer from the connection's fields alone; the connection is
// never opened.
TEST(DBDictionaryTest, NamesAndStatementsOfTheConnection) {
    auto connection = Unconnected(QStringLiteral("SQL Server"));
    connection->Server = QStringLiteral("srv");
    connection->Port = 1433;
    connection->Database = QStringLiteral("Sales");
    connection->Username = QStringLiteral("sa");
    std::unique_ptr<TDBDictionary> d = TDBObjectFactory::NewDictionary(connection.get());
    EXPECT_EQ(d->ClassName(), QStringLiteral("TMsSqlDBDictionary"));
    EXPECT_EQ(d->Connection(), connection.get());
    // The connection name is built as user@server:port:database from the four fields set above.
    EXPECT_EQ(d->GetConnectionName(), QStringLiteral("sa@srv:1433:Sales"));
    EXPECT_EQ(d->GetProviderName(), QStringLiteral("SQL Server"));
    EXPECT_EQ(d->GetDatabaseName(), QStringLiteral("Sales"));
    // The default schema is dbo even though no connection was opened.
    EXPECT_EQ(d->GetDefaultSchema(), QStringLiteral("dbo"));
    EXPECT_TRUE(d->HasSchemas());
    // Both parts are bracket-quoted separately, and the space stays inside the brackets.
    EXPECT_EQ(d->GetQualifiedName(QStringLiteral("dbo"), QStringLiteral("Order Details")),
              QStringLiteral("[dbo].[Order Details]"));
    EXPECT_EQ(d->GetSelectAllSql(QStringLiteral("dbo"), QStringLiteral("T")),
              QStringLiteral("select * from [dbo].[T]"));
    EXPECT_EQ(d->GetCountSql(QStringLiteral("dbo"), QStringLiteral("T")),
              QStringLiteral("select count(1) from [dbo].[T]"));
    EXPECT_EQ(d->GetDropTableSql(QStringLiteral("dbo"), QStringLiteral("T")),
              QStringLiteral("drop table [dbo].[T]"));
    EXPECT_TRUE(d->CurrentSchema.isEmpty());
    // A table of an unconnected database has no names; nothing is raised.
    EXPECT_EQ(d->GetFieldNames(QStringLiteral("dbo"), QStringLiteral("T")), QStringList());

    // ProviderHasSchemas is static. SQLite is recognised in either case, and DBF and access
    // providers also have no schemas.
    for (const char* provider : {"SQLite", "sqlite", "DBF", "access"})
        EXPECT_FALSE(TDBDictionary::ProviderHasSchemas(QString::fromLatin1(provider))) << provider;
    EXPECT_TRUE(TDBDictionary::ProviderHasSchemas(QStringLiteral("PostgreSQL")));
    // The unconnected connection lives until the end of the full expression, so the temporary
    // dictionary is used and destroyed before it.
    EXPECT_EQ(TDBObjectFactory::NewDictionary(Unconnected(QStringLiteral("SQLite")).get())->ClassName(),
              QStringLiteral("TSqliteDBDictionary"));
    // A null connection raises an Exception instead of yielding a dictionary.
    EXPECT_THROW(TDBObjectFactory::NewDictionary(nullptr), Exception);
}

TEST(DBDictionaryTest, TypeTextsAndServerVersions) {
    // One row per catalogue description, given as strings. MsSql is the expected text under the
    // SQL Server variable-type list with the flag false; Generic is the text under the generic
    // list with the flag true.
    struct TCase {
        QString Type, Precision, Scale, Length;
        QString MsSql;   // the field-types rule
        QString Generic; // the metadata rule
    };
    // Decimal and numeric get (precision,scale), and NUMERIC comes back lower-case. A length of -1
    // is written MAX, and int gets no size though precision 10 is given. varchar2 and vargraphic
    // get a size only under the generic list.
    const std::vector<TCase> cases = {
        {"decimal", "18", "2", "", "decimal(18,2)", "decimal(18,2)"},
        {"NUMERIC", "10", "0", "", "numeric(10,0)", "numeric(10,0)"},
        {"varchar", "", "", "-1", "varchar(MAX)", "varchar(MAX)"},
        {"nvarchar", "", "", "100", "nvarchar(100)", "nvarchar(100)"},
        {"varbinary", "", "", "-1", "varbinary(MAX)", "varbinary(MAX)"},
        {"char", "", "", "10", "char(10)", "char(10)"},
        {"nchar", "", "", "5", "nchar(5)", "nchar(5)"},
        {"varchar2", "", "", "30", "varchar2", "varchar2(30)"},
        {"vargraphic", "", "", "-1", "vargraphic", "vargraphic(MAX)"},
        {"int", "10", "0", "", "int", "int"},
        {"uniqueidentifier", "", "", "", "uniqueidentifier", "uniqueidentifier"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TDBDictionary::TypeText(c.Type, c.Precision, c.Scale, c.Length,
                                          TDBDictionary::MsSqlVariableTypes(), false),
                  c.MsSql);
        EXPECT_EQ(TDBDictionary::TypeText(c.Type, c.Precision, c.Scale, c.Length,
                                          TDBDictionary::GenericVariableTypes(), true),
                  c.Generic);
    }
    // The table description tests whether the type contains the word.
    EXPECT_EQ(
        TDBDictionary::TypeText("smalldecimal", "5", "1", "", TDBDictionary::MsSqlVariableTypes(), true),
        QStringLiteral("smalldecimal(5,1)"));
    // With the flag false the name must match a list entry exactly, so smalldecimal keeps neither
    // precision nor scale.
    EXPECT_EQ(
        TDBDictionary::TypeText("smalldecimal", "5", "1", "", TDBDictionary::MsSqlVariableTypes(), false),
        QStringLiteral("smalldecimal"));

    // A version banner and the year ServerVersionYear should read from it, 0 when none is read.
    struct TVersion {
        QString Text;
        int Year;
    };
    // A year right after the product name is read, even after two spaces or at the end of the
    // text. A year followed by a bracketed tag, a banner without the product name and an empty
    // text all give 0.
    for (const TVersion& v :
         std::vector<TVersion>{{"Microsoft SQL Server 2000 - 8.00.2039 (Intel X86)", 2000},
                               {"Microsoft SQL Server  2008 - 10.0.1600.22 (X64)", 2008},
                               {"Microsoft SQL Server 2019 (RTM-CU22) (KB5027702) - 15.0.4322.2 (X64)", 0},
                               {"Microsoft SQL Azure (RTM) - 12.0.2000.8", 0},
                               {"Microsoft SQL Server 2022", 2022},
                               {"", 0}})
        EXPECT_EQ(TDBDictionary::ServerVersionYear(v.Text), v.Year) << v.Text.toStdString();
}

namespace {
// SQLite's own catalogue and the generic road through the metadata sets, on one SQLite file.
struct SqliteCatalogueTest : ::testing::Test {
    // ForceCreateDatabase lets Connect create the file in the temporary folder. The schema covers
    // a composite primary key with a unique constraint, two explicit indexes, an AUTOINCREMENT
    // key, a row id key with an untyped column, and a view. The dictionary is made only after all
    // of them exist.
    void SetUp() override {
        Conn.ProviderName = QStringLiteral("SQLite");
        Conn.Database = Folder.File(QStringLiteral("c.db"));
        Conn.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        Conn.Connect();
        for (const char* sql :
             {"create table orders (order_id integer not null, line_no integer not null, code varchar(20) "
              "not null "
              "default 'x', qty decimal(12,3) default 0, note text, stamp datetime default "
              "CURRENT_TIMESTAMP, "
              "primary key (order_id, line_no), unique (code))",
              "create index ix_orders_note on orders (note, qty)",
              "create unique index ux_orders_pair on orders (qty, stamp)",
              "create table items (id integer primary key autoincrement, name nvarchar(50))",
              "create table plain (id integer primary key, v)",
              "create view v_orders as select order_id from orders"})
            Conn.ExecSQL(QString::fromLatin1(sql));
        Dictionary = TDBObjectFactory::NewDictionary(&Conn);
    }
    // Members are destroyed in reverse order: Dictionary first, then Conn, then Folder. The file's
    // folder therefore outlives the connection using it.
    TTempFolder Folder;
    TUniConnection Conn;
    std::unique_ptr<TDBDictionary> Dictionary;
};
} // namespace

TEST_F(SqliteCatalogueTest, ListsAndDescribesTables) {
    TDBDictionary& d = *Dictionary;
    EXPECT_EQ(d.ClassName(), QStringLiteral("TSqliteDBDictionary"));
    EXPECT_FALSE(d.HasSchemas());
    EXPECT_EQ(d.GetSchemas(), QStringList());
    EXPECT_EQ(d.GetDefaultSchema(), QString());
    EXPECT_EQ(d.GetDatabases(), QStringList({Conn.Database}));
    EXPECT_EQ(d.GetConnectionName(), Conn.Database);
    // Tables come in creation order, without SQLite's internal sqlite_sequence table, and the view
    // is listed only among views.
    EXPECT_EQ(d.GetTables(QString()), QStringList({"orders", "items", "plain"}));
    EXPECT_EQ(d.GetViews(QString()), QStringList({"v_orders"}));
    // INTEGER and TEXT come back upper-case, while varchar(20), decimal(12,3) and datetime keep
    // their declared spelling.
    EXPECT_EQ(d.GetFieldTypes(QString(), QStringLiteral("orders")).Lines(),
              QStringList({"order_id=INTEGER", "line_no=INTEGER", "code=varchar(20)", "qty=decimal(12,3)",
                           "note=TEXT", "stamp=datetime"}));
    EXPECT_EQ(d.GetFieldNames(QString(), QStringLiteral("orders")),
              QStringList({"order_id", "line_no", "code", "qty", "note", "stamp"}));
    // An unknown table gives an empty list, not an exception.
    EXPECT_EQ(d.GetFieldNames(QString(), QStringLiteral("missing")), QStringList());

    std::unique_ptr<TTableInfo> info = d.GetTableInfo(QString(), QStringLiteral("orders"));
    EXPECT_EQ(info->TableName, QStringLiteral("orders"));
    // Not-null columns, including both primary key columns, are -1 and the rest 0. Defaults keep
    // their declared text, and a column without one has an empty value.
    EXPECT_EQ(info->NullFlags.Lines(),
              QStringList({"order_id=-1", "line_no=-1", "code=-1", "qty=0", "note=0", "stamp=0"}));
    EXPECT_EQ(info->DefaultValues.Lines(), QStringList({"order_id=", "line_no=", "code='x'", "qty=0",
                                                        "note=", "stamp=CURRENT_TIMESTAMP"}));
    EXPECT_EQ(info->PrimaryKeys.Lines(), QStringList({"order_id=-1", "line_no=-1"}));
    EXPECT_TRUE(info->IdentityFields.IsEmpty());
    // The unique constraint appears as SQLite's automatic index, while the primary key is not
    // listed. Column lists are comma-joined in declared order.
    EXPECT_EQ(info->IndexFields.Lines(),
              QStringList(
                  {"sqlite_autoindex_orders_2=code", "ix_orders_note=note,qty", "ux_orders_pair=qty,stamp"}));
    EXPECT_EQ(info->IndexTypes.Lines(), QStringList({"sqlite_autoindex_orders_2=UNIQUE",
                                                     "ix_orders_note=NON_UNIQUE", "ux_orders_pair=UNIQUE"}));
    // Only code is returned, though ux_orders_pair is a unique index too.
    EXPECT_EQ(d.GetUniqueKeyFields(QString(), QStringLiteral("orders")), QStringList({"code"}));

    info = d.GetTableInfo(QString(), QStringLiteral("items"));
    EXPECT_EQ(info->PrimaryKeys.Lines(), QStringList({"id=-1"}));
    // The AUTOINCREMENT key is both primary key and identity, and it is also the unique key.
    EXPECT_EQ(info->IdentityFields.Lines(), QStringList({"id=-1"}));
    EXPECT_EQ(d.GetUniqueKeyFields(QString(), QStringLiteral("items")), QStringList({"id"}));
    // A row id key without AUTOINCREMENT is no identity; a column without a declared type has none.
    info = d.GetTableInfo(QString(), QStringLiteral("plain"));
    EXPECT_TRUE(info->IdentityFields.IsEmpty());
    // The untyped column v has an empty type after the '='.
    EXPECT_EQ(info->FieldTypes.Lines(), QStringList({"id=INTEGER", "v="}));
    // A name holding quotes reads its own table.
    Conn.ExecSQL(QStringLiteral("create table \"it's\" (a int)"));
    // The quote in it's is handled when the table is looked up.
    EXPECT_EQ(d.GetFieldTypes(QString(), QStringLiteral("it's")).Lines(), QStringList({"a=INT"}));
}

// TUniDBDictionary reads the driver's metadata sets instead of SQLite's own catalogue.
TEST_F(SqliteCatalogueTest, GenericRoadThroughTheMetadataSets) {
    TUniDBDictionary d;
    d.SetConnection(&Conn);
    // The driver's table list holds SQLite's own tables too.
    EXPECT_EQ(d.GetTables(QString()), QStringList({"orders", "items", "sqlite_sequence", "plain"}));
    EXPECT_EQ(d.GetViews(QString()), QStringList({"v_orders"}));
    std::unique_ptr<TTableInfo> info = d.GetTableInfo(QString(), QStringLiteral("orders"));
    // Unlike the SQLite dictionary, this path gives integer and text in lower case.
    EXPECT_EQ(info->FieldTypes.Lines(),
              QStringList({"order_id=integer", "line_no=integer", "code=varchar(20)", "qty=decimal(12,3)",
                           "note=text", "stamp=datetime"}));
    EXPECT_EQ(info->NullFlags.Lines(),
              QStringList({"order_id=-1", "line_no=-1", "code=-1", "qty=0", "note=0", "stamp=0"}));
    // The generic road marks no keys and lists the primary key as a unique index.
    EXPECT_TRUE(info->PrimaryKeys.IsEmpty());
    EXPECT_EQ(info->IndexTypes.Value(QStringLiteral("ix_orders_note")), QStringLiteral("NON_UNIQUE"));
    EXPECT_EQ(info->IndexFields.Value(QStringLiteral("ux_orders_pair")), QStringLiteral("qty,stamp"));
    // The same single unique key is found as by the SQLite dictionary, although no primary key is
    // marked here.
    EXPECT_EQ(d.GetUniqueKeyFields(QString(), QStringLiteral("orders")), QStringList({"code"}));
    EXPECT_EQ(d.GetFieldTypes(QString(), QStringLiteral("orders")).Value(QStringLiteral("qty")),
              QStringLiteral("decimal(12,3)"));
}

namespace {
// Parameterised over the provider; the base supplies Exec, Conn and ServerLacks, which let checks
// be skipped on servers lacking a feature.
struct MsSqlCatalogueTest : TDatabaseTest {};

// The indexes of `info` by their column lists: "columns=kind", sorted.
QStringList IndexesByColumns(const TTableInfo& info) {
    // Keys each line by its column list rather than its index name, so comparisons hold where the
    // server does not keep index names. Each "name=columns" line becomes "columns=type", looked up
    // by name. For example, "uq_code=code" with UNIQUE gives "code=UNIQUE". Sorting removes any
    // dependence on catalogue order.
    QStringList lines;
    for (const QString& line : info.IndexFields.Lines()) {
        // section(…, 0, 0) is the text before the first '=', and section(…, 1) is everything after
        // it.
        const QString name = line.section(QLatin1Char('='), 0, 0);
        lines << line.section(QLatin1Char('='), 1) + QLatin1Char('=') + info.IndexTypes.Value(name);
    }
    lines.sort();
    return lines;
}
} // namespace

// A real table with a composite key, an identity column, defaults, a unique and a non-unique index and
// a varchar(max) column is described, created again in another schema from its description, and the
// copy is described the same way.
TEST_P(MsSqlCatalogueTest, DescribesATableAndCreatesItAgain) {
    // Two schemas, so the description of src.orders can be recreated as copy.orders.
    Exec(QStringLiteral("create schema src"));
    Exec(QStringLiteral("create schema copy"));
    Exec(QStringLiteral(
        "create table src.orders (order_id int not null, line_no int not null, id int identity(1,1) not "
        "null, "
        "code varchar(20) not null default 'x', qty decimal(12,3) null default 0, note varchar(max) null, "
        "name nvarchar(100) null, stamp datetime default getdate(), "
        "constraint pk_orders primary key (order_id, line_no), constraint uq_code unique (code))"));
    Exec(QStringLiteral("create index ix_name_qty on src.orders (name, qty)"));
    Exec(QStringLiteral("create view src.v_orders as select order_id from src.orders"));
    std::unique_ptr<TDBDictionary> d = TDBObjectFactory::NewDictionary(&Conn());

    const QStringList schemas = d->GetSchemas();
    // sys and INFORMATION_SCHEMA are required only when ServerLacks reports no
    // SystemSchemasInSchemata gap; the other four names are always required.
    for (const char* s : {"dbo", "guest", "sys", "INFORMATION_SCHEMA", "src", "copy"}) {
        if (!(QByteArray(s) == "sys" || QByteArray(s) == "INFORMATION_SCHEMA") ||
            !ServerLacks(TServerGap::SystemSchemasInSchemata)) {
            EXPECT_TRUE(schemas.contains(QString::fromLatin1(s))) << s;
        }
    }
    // Schemas whose names start with db_ are left out of the list.
    for (const QString& s : schemas)
        EXPECT_FALSE(s.startsWith(QStringLiteral("db_"))) << s.toStdString();
    // The live server must not report 2000, the version the generic description at the end stands
    // for.
    EXPECT_NE(d->GetServerVersion(), 2000);
    // An empty schema is the login's default schema, in every question.
    Exec(QStringLiteral("create table dbo.top_level (b int, a int)"));
    EXPECT_EQ(d->LoginSchema(), QStringLiteral("dbo"));
    EXPECT_EQ(d->GetTables(QString()), QStringList({"top_level"}));
    // Columns come in declared order (b, a), not sorted by name.
    EXPECT_EQ(d->GetFieldTypes(QString(), QStringLiteral("top_level")).Lines(), QStringList({"b=int", "a=int"}));
    EXPECT_EQ(d->GetTableInfo(QString(), QStringLiteral("top_level"))->FieldNames, QStringList({"b", "a"}));
    EXPECT_EQ(d->GetGenericTableInfo(QString(), QStringLiteral("top_level"))->FieldNames, QStringList({"b", "a"}));
    EXPECT_EQ(d->GetTables(QStringLiteral("src")), QStringList({"orders"}));
    EXPECT_EQ(d->GetViews(QStringLiteral("src")), QStringList({"v_orders"}));
    // Shared by the source and the copy; varchar(max) is reported as varchar(MAX).
    const QStringList types = {"order_id=int",       "line_no=int",       "id=int",
                               "code=varchar(20)",   "qty=decimal(12,3)", "note=varchar(MAX)",
                               "name=nvarchar(100)", "stamp=datetime"};
    EXPECT_EQ(d->GetFieldTypes(QStringLiteral("src"), QStringLiteral("orders")).Lines(), types);
    EXPECT_EQ(d->GetUniqueKeyFields(QStringLiteral("src"), QStringLiteral("orders")), QStringList({"code"}));

    std::unique_ptr<TTableInfo> info = d->GetTableInfo(QStringLiteral("src"), QStringLiteral("orders"));
    EXPECT_EQ(info->FieldNames,
              QStringList({"order_id", "line_no", "id", "code", "qty", "note", "name", "stamp"}));
    EXPECT_EQ(info->FieldTypes.Lines(), types);
    const QStringList nullFlags = {"order_id=-1", "line_no=-1", "id=-1",  "code=-1",
                                   "qty=0",       "note=0",     "name=0", "stamp=0"};
    EXPECT_EQ(info->NullFlags.Lines(), nullFlags);
    // Guarded by DefaultTextSpelling: the server stores defaults in parentheses, so 'x' becomes
    // ('x') and 0 becomes ((0)).
    if (!ServerLacks(TServerGap::DefaultTextSpelling)) {
        EXPECT_EQ(info->DefaultValues.Lines(), QStringList({"order_id=", "line_no=", "id=", "code=('x')",
                                                            "qty=((0))", "note=", "name=", "stamp=(getdate())"}));
    }
    EXPECT_EQ(info->PrimaryKeys.Lines(), QStringList({"order_id=-1", "line_no=-1"}));
    EXPECT_EQ(info->IdentityFields.Lines(), QStringList({"id=-1"}));
    // Two entries, the unique constraint and ix_name_qty; the primary key is not among the
    // indexes. ASSERT stops the test here, since the checks below depend on exactly these two, and
    // the failure prints the whole description.
    ASSERT_EQ(info->IndexFields.Count(), 2) << info->Describe().toStdString();
    // The composite index lists its columns in key order (name, qty), not in column order (qty, name).
    const QStringList indexes = {"code=UNIQUE", "name,qty=NON_UNIQUE"};
    EXPECT_EQ(IndexesByColumns(*info), indexes);
    if (!ServerLacks(TServerGap::IndexNamesAsCreated)) {
        EXPECT_EQ(info->IndexFields.Value(QStringLiteral("uq_code")), QStringLiteral("code"));
        EXPECT_EQ(info->IndexFields.Value(QStringLiteral("ix_name_qty")), QStringLiteral("name,qty"));
    }

    // The copy: defaults as the destination mapping simplifies them; function defaults left out.
    info->SchemaName = QStringLiteral("copy");
    info->DefaultValues.SetValue(QStringLiteral("code"), QStringLiteral("x"));
    info->DefaultValues.SetValue(QStringLiteral("qty"), QStringLiteral("0"));
    info->DefaultValues.SetValue(QStringLiteral("stamp"), QString());
    // The creator turns the retargeted description into statements and runs them through the
    // executor. The executor must be bound to the connection and set on the creator before
    // BuildAndExecute.
    TUniSqlExecutor executor;
    executor.SetConnection(&Conn());
    TMsSqlTableCreator creator;
    creator.SetExecutor(&executor);
    creator.BuildAndExecute(*info);

    // Read back through the same dictionary, which still answers for the newly created schema.
    std::unique_ptr<TTableInfo> copy = d->GetTableInfo(QStringLiteral("copy"), QStringLiteral("orders"));
    EXPECT_EQ(copy->FieldNames, info->FieldNames);
    EXPECT_EQ(copy->FieldTypes.Lines(), types);
    EXPECT_EQ(copy->NullFlags.Lines(), nullFlags);
    if (!ServerLacks(TServerGap::DefaultTextSpelling)) {
        // The plain defaults come back as ('x') and ('0'), and the cleared stamp default leaves no
        // default at all.
        EXPECT_EQ(copy->DefaultValues.Lines(), QStringList({"order_id=", "line_no=", "id=", "code=('x')",
                                                            "qty=('0')", "note=", "name=", "stamp="}));
    }
    EXPECT_EQ(copy->PrimaryKeys.Lines(), info->PrimaryKeys.Lines());
    EXPECT_EQ(copy->IdentityFields.Lines(), info->IdentityFields.Lines());
    EXPECT_EQ(IndexesByColumns(*copy), indexes);
    if (!ServerLacks(TServerGap::IndexNamesAsCreated)) {
        EXPECT_EQ(copy->IndexFields.Value(QStringLiteral("uq_code")), QStringLiteral("code"));
        EXPECT_EQ(copy->IndexFields.Value(QStringLiteral("ix_name_qty")), QStringLiteral("name,qty"));
    }
    // The generic description of the same table (as for SQL Server 2000) has the same columns.
    std::unique_ptr<TTableInfo> generic =
        d->GetGenericTableInfo(QStringLiteral("copy"), QStringLiteral("orders"));
    // The generic path reports the same types and null flags as the catalogue path for the copy.
    EXPECT_EQ(generic->FieldTypes.Lines(), types);
    EXPECT_EQ(generic->NullFlags.Lines(), nullFlags);
}

// One instantiation for kMsSqlProvider; the name generator gives it the fixed suffix MsSql.
INSTANTIATE_TEST_SUITE_P(Db, MsSqlCatalogueTest, ::testing::Values(kMsSqlProvider),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("MsSql"); });
