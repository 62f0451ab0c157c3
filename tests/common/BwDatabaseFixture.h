#pragma once

#include "common/BwTestEnvironment.h"

#include <QMap>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

class TUniConnection;

// The provider names the database tests run on: "SQLite" always, "SQL Server" when the environment
// variable BRINDLEWICK_MSSQL holds an ODBC connection string to a server where the tests may create
// and drop databases.
inline const char* const kSqliteProvider = "SQLite";
inline const char* const kMsSqlProvider = "SQL Server";

// Every row of `sql` on `connection`, values joined by "|", NULL as "<null>".
QStringList QueryRows(TUniConnection& connection, const QString& sql);

// The server settings of BRINDLEWICK_MSSQL on `connection` (provider, server, port, user, password,
// authentication); the driver and the attributes the connection does not hold go into the settings
// of config.ini.
void ApplyMsSqlEnvironment(TUniConnection& connection);
// Creates and drops a database on that server; `NewMsSqlDatabaseName` gives `prefix` + "_" + a random
// hexadecimal number.
void CreateMsSqlDatabase(const QString& name);
// Under the test run (ctest), on a server that has the gap `CatalogueReadsBesideADrop`, the drop is
// left to the end of the run: the name goes into the file named by BW_TEST_DATABASES_TO_DROP, and
// `DropDeferredMsSqlDatabases` drops every database listed there once no test runs any more.
void DropMsSqlDatabase(const QString& name);
QString NewMsSqlDatabaseName(const QString& prefix);
// Drops the databases listed in BW_TEST_DATABASES_TO_DROP that still exist; the list keeps the ones
// that could not be dropped, which are returned with their errors.
QStringList DropDeferredMsSqlDatabases();

// The places where the local T-SQL test server (Babelfish for PostgreSQL) cannot do what SQL Server
// does. The product follows SQL Server; a test skips just the one assertion that meets such a gap, by
// asking `ServerLacks`, and nothing else. Each gap says what SQL Server does.
enum class TServerGap {
    // datetime2(7), time(7) and datetimeoffset(7) keep 100 ns; the test server keeps microseconds.
    SevenDigitFractions,
    // An nvarchar parameter or text converts to datetimeoffset; the test server refuses the conversion.
    TextIntoDatetimeOffset,
    // The hierarchyid type exists.
    HierarchyId,
    // A missing table is "Invalid object name 'x'." with SQLSTATE 42S02 and native error 208.
    MissingTableErrorText,
    // INFORMATION_SCHEMA.SCHEMATA lists INFORMATION_SCHEMA and sys.
    SystemSchemasInSchemata,
    // Column defaults read back in SQL Server's own spelling: ('x'), ((0)), (getdate()).
    DefaultTextSpelling,
    // sys.indexes holds index names as created.
    IndexNamesAsCreated,
    // A new database holds no user view; the test server adds dbo.sysdatabases to every database.
    NoExtraViews,
    // A "]" inside a bracketed name is written "]]" ([a]]b] names a]b); the test server refuses it.
    ClosingBracketInNames,
    // A lock wait that runs out (SET LOCK_TIMEOUT) is error 1222 "Lock request time out period
    // exceeded."; the test server reports "canceling statement due to lock timeout".
    LockTimeoutError,
    // sys.indexes tells a clustered index (and a clustered primary key) as CLUSTERED; the test server
    // reports every index NONCLUSTERED.
    ClusteredIndexes,
    // Dropping a database leaves the catalogue reads of other connections alone; on the test server a
    // catalogue view read at that moment can fail ("schema "x_dbo" does not exist").
    CatalogueReadsBesideADrop,
};

// True when the SQL Server tests run against the local test server and it has `gap`.
bool ServerLacks(TServerGap gap);

// A fresh database per test: a new SQLite file in a temporary folder, or a new SQL Server database that
// is dropped afterwards. Tests are written once and instantiated for both providers.
class TDatabaseTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsSqlite() const;
    QString Provider() const { return QString::fromLatin1(GetParam()); }
    // The open connection to the test database.
    TUniConnection& Conn() { return *FConnection; }
    // A second, unconnected connection with the same settings.
    std::unique_ptr<TUniConnection> NewConnection() const;
    // Runs one statement on the test connection.
    void Exec(const QString& sql);
    // The dialect's text: the first for SQLite, the second for SQL Server.
    QString Pick(const QString& sqlite, const QString& mssql) const { return IsSqlite() ? sqlite : mssql; }
    // The SQLite file of the test (empty for SQL Server).
    QString DatabaseFile() const { return FFile; }
    const TTempFolder& Folder() const { return FFolder; }

    // Copies the test database's settings onto `connection` (provider, server, database, ...).
    void ApplySettings(TUniConnection& connection) const;

private:
    TTempFolder FFolder;
    QString FFile;
    QString FMsSqlDatabase;
    std::unique_ptr<TUniConnection> FConnection;
};

// Instantiates a database test suite for SQLite and SQL Server.
#define BW_DATABASE_TEST_SUITE(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(kSqliteProvider, kMsSqlProvider),                   \
                             [](const ::testing::TestParamInfo<const char*>& info) {                         \
                                 return std::string(info.param) == kSqliteProvider ? std::string("Sqlite")    \
                                                                                   : std::string("MsSql");    \
                             })

// Instantiates a database test suite for one of the two: for behaviour only one database type has.
#define BW_SQLITE_TEST_SUITE(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(kSqliteProvider),                                   \
                             [](const ::testing::TestParamInfo<const char*>&) { return std::string("Sqlite"); })
#define BW_MSSQL_TEST_SUITE(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(kMsSqlProvider),                                    \
                             [](const ::testing::TestParamInfo<const char*>&) { return std::string("MsSql"); })
