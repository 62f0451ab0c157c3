/*
 * Tests the factory that bundles one database's logon, dictionary and SQL executor around a single
 * shared connection. It also tests how the application matches each side to the database type
 * named in a session's ini section. IniSectionDBType maps a section's DBType display name to a
 * type key and falls back to MsSql. UseIniSectionDBType replaces a side's factory when the type
 * differs, and the global stores, the target convert factory and the batch file creator follow the
 * new factory. The application singleton is created per test and freed afterwards.
 */
#include "common/BwTestEnvironment.h"

#include "app/UBrindlewick.h"
#include "automation/ULogonBatchFileCreator.h"
#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "platform/UIniFile.h"
#include "session/UDBConvertGlobalStore.h"
#include "session/UDBConvertObjectFactory.h"

#include <gtest/gtest.h>

// Logon, executor and factory all report the same connection object. A new factory is not
// connected and its server version is empty.
TEST(DBObjectFactoryTest, HoldsTheLogonCatalogueAndExecutorOfOneDatabase) {
    TDBObjectFactory db(QStringLiteral("MsSql"));
    EXPECT_EQ(db.DBType(), QStringLiteral("MsSql"));
    ASSERT_NE(db.Logon(), nullptr);
    EXPECT_NE(db.Dictionary(), nullptr);
    ASSERT_NE(db.SqlExecutor(), nullptr);
    EXPECT_EQ(db.Connection(), db.Logon()->Connection());
    EXPECT_EQ(db.SqlExecutor()->Connection(), db.Connection());
    EXPECT_EQ(db.Connection()->ProviderName, QStringLiteral("SQL Server"));
    EXPECT_FALSE(db.IsConnected());
    EXPECT_EQ(db.ServerVersion(), QString());

    // NewConnection accepts either a type key or a provider display name. An unknown type makes
    // NewDBLogonOption throw.
    EXPECT_EQ(TDBObjectFactory::NewConnection(QStringLiteral("Sqlite"))->ProviderName, QStringLiteral("SQLite"));
    EXPECT_EQ(TDBObjectFactory::NewConnection(QStringLiteral("SQL Server"))->ProviderName, QStringLiteral("SQL Server"));
    EXPECT_THROW(TDBObjectFactory::NewDBLogonOption(QStringLiteral("Oracle")), Exception);

    // A convert factory has no database type until it is given a connection. It then reports the
    // type matching that connection's provider.
    TDBConvertObjectFactory convert;
    EXPECT_EQ(convert.GetDBType(), QString());
    convert.SetConnection(db.Connection());
    EXPECT_EQ(convert.GetDBType(), QStringLiteral("MsSql"));
}

namespace {
struct DBConvertSideTest : ::testing::Test {
    // Gives the application an executable path before the singleton is built. TearDown frees the
    // instance and clears the arguments, so the next test starts with a fresh one.
    void SetUp() override { TApp::SetArguments({}, QStringLiteral("/opt/bin/brindlewick")); }
    void TearDown() override {
        TApp::FreeInstance();
        TApp::SetArguments({});
    }
    TTempFolder Folder;
};
} // namespace

TEST_F(DBConvertSideTest, IniSectionsNameTheirDatabaseType) {
    const QString file = Folder.File(QStringLiteral("s.uld"));
    TIniFile ini(file);
    ini.WriteString(QStringLiteral("SourceDB"), QStringLiteral("DBType"), QStringLiteral("SQL Server"));
    ini.WriteString(QStringLiteral("TargetDB"), QStringLiteral("DBType"), QStringLiteral("SQLite"));
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("Server"), QStringLiteral("x"));
    // Display names map to type keys: "SQL Server" to MsSql and "SQLite" to Sqlite.
    EXPECT_EQ(TDBConvertApp::IniSectionDBType(file, QStringLiteral("SourceDB")), QStringLiteral("MsSql"));
    EXPECT_EQ(TDBConvertApp::IniSectionDBType(file, QStringLiteral("TargetDB")), QStringLiteral("Sqlite"));
    // A section without DBType and a file that does not exist both fall back to MsSql.
    EXPECT_EQ(TDBConvertApp::IniSectionDBType(file, QStringLiteral("Other")), QStringLiteral("MsSql"));
    EXPECT_EQ(TDBConvertApp::IniSectionDBType(Folder.File(QStringLiteral("none.uld")), QStringLiteral("SourceDB")),
              QStringLiteral("MsSql"));
}

TEST_F(DBConvertSideTest, ASideTakesTheDatabaseTypeOfItsLogonSection) {
    // In the default instance both logon options are the ones held by the factories' logons. Only
    // the target connection may create its database.
    TBrindlewick& app = TBrindlewick::Instance();
    EXPECT_EQ(app.GetSourceLogonOption(), app.SourceDB()->Logon()->LogonOption());
    EXPECT_EQ(app.BatchFileCreator()->TargetLogonOption(), app.GetTargetLogonOption());
    EXPECT_TRUE(app.TargetDB()->Connection()->SpecificOptions.IsTrue(QStringLiteral("ForceCreateDatabase")));
    EXPECT_FALSE(app.SourceDB()->Connection()->SpecificOptions.IsTrue(QStringLiteral("ForceCreateDatabase")));

    // A session whose source is an SQLite file and whose target is a new SQLite file.
    const QString sourceFile = Folder.File(QStringLiteral("source.db"));
    {
        // Creates the source database file with one table, so the source logon below has something
        // to open.
        TUniConnection c;
        c.ProviderName = QStringLiteral("SQLite");
        c.Database = sourceFile;
        c.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        c.Connect();
        c.ExecSQL(QStringLiteral("create table t (a int)"));
    }
    const QString session = Folder.File(QStringLiteral("s.uld"));
    TSqliteDBLogonOption option;
    option.Database = sourceFile;
    option.SaveToIni(session, QStringLiteral("SourceDB"));
    option.Database = Folder.File(QStringLiteral("target.db"));
    option.SaveToIni(session, QStringLiteral("TargetDB"));

    // Keeps the old target to show that a change of type builds a new factory rather than reusing
    // it.
    TDBObjectFactory* oldTarget = app.TargetDB();
    app.UseIniSectionDBType(TDBConvertApp::TDBSide::Source, session, QStringLiteral("SourceDB"));
    app.UseIniSectionDBType(TDBConvertApp::TDBSide::Target, session, QStringLiteral("TargetDB"));
    EXPECT_EQ(app.SourceDB()->DBType(), QStringLiteral("Sqlite"));
    EXPECT_EQ(app.TargetDB()->DBType(), QStringLiteral("Sqlite"));
    EXPECT_EQ(app.SourceDBType, QStringLiteral("Sqlite"));
    EXPECT_NE(app.TargetDB(), oldTarget);
    // After the swap the global stores point at the new factories, and the convert factory shares
    // the target's connection.
    EXPECT_EQ(UDBGlobalStore::SourceDB, app.SourceDB());
    EXPECT_EQ(UDBGlobalStore::TargetDB, app.TargetDB());
    EXPECT_EQ(UDBConvertGlobalStore::TargetConvertFactory, app.TargetConvertFactory());
    EXPECT_EQ(app.TargetConvertFactory()->Connection(), app.TargetDB()->Connection());
    EXPECT_EQ(app.TargetConvertFactory()->GetDBType(), QStringLiteral("Sqlite"));
    EXPECT_EQ(app.BatchFileCreator()->SourceLogonOption(), app.GetSourceLogonOption());
    EXPECT_EQ(app.BatchFileCreator()->TargetLogonOption()->ClassName(), QStringLiteral("TSqliteDBLogonOption"));
    // The new target factory still allows creating its database, which is what lets the target
    // logon below succeed on target.db, a file that does not exist yet.
    EXPECT_TRUE(app.TargetDB()->Connection()->SpecificOptions.IsTrue(QStringLiteral("ForceCreateDatabase")));

    // The same type again changes nothing.
    TDBObjectFactory* source = app.SourceDB();
    // Asking for the type a side already has keeps its current factory.
    app.ReplaceDatabase(TDBConvertApp::TDBSide::Source, QStringLiteral("Sqlite"));
    EXPECT_EQ(app.SourceDB(), source);

    EXPECT_TRUE(app.SourceDB()->Logon()->LogonByIni(session, QStringLiteral("SourceDB")));
    EXPECT_TRUE(app.TargetDB()->Logon()->LogonByIni(session, QStringLiteral("TargetDB"))); // created
    // Once both sides are connected, the system info and target info carry the SQLite version,
    // with CRLF line ends.
    EXPECT_TRUE(app.GetSystemInfo().contains(QStringLiteral("\r\nSource DB Version: SQLite 3.")));
    EXPECT_TRUE(app.TargetDatabaseInfo().startsWith(QStringLiteral("DB Type: Sqlite\r\nVersion: SQLite 3.")));
}
