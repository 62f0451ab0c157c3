/*
 * Tests how a logon object built from a database type key picks its provider, connection, option
 * and form. It also tests how its three logon roads connect, report failures and remember
 * connections: ini section, command-line parameters and form. TSqliteLogonForm swaps the form's
 * controls for plain fields and is registered under a class name, so the Sqlite logon can create
 * it by name. Each test gets a temporary folder with a registry root inside it, so saved
 * connections and last-connection values start empty. MessageOf turns a thrown Exception into its
 * message, so failures can be compared as text.
 */
#include "common/BwTestEnvironment.h"

#include "db/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonForm.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/USQLServerUniProvider.h"
#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "platform/UIniFile.h"
#include "platform/URegistry.h"
#include "platform/URttiUtil.h"
#include "platform/UUserPrompt.h"

#include <gtest/gtest.h>

namespace {
// The logon form of SQLite in tests: its "controls" are plain fields.
class TSqliteLogonForm : public TDBLogonForm {
    BW_CLASS(TSqliteLogonForm)
public:
    explicit TSqliteLogonForm(TComponent* owner = nullptr) : TDBLogonForm(owner) {}
    // The logon hands its own option over here, and ControlsToOption later writes into that same
    // object. That is why the form test compares this pointer with LogonOption().
    void SetLogonObjects(TSSHConnection*, TDBLogonOption* option) override { Option = option; }
    // Counts calls, so the form test can see that the logon filled the form once from its
    // connection when the form was first created.
    void SetConnection(TUniConnection*) override { ++Refills; }
    // When false, LogonByForm returns without connecting, throwing or setting any status, as the
    // form test checks.
    bool CheckInput() override { return InputOk; }
    // The cast assumes the option given through SetLogonObjects is a TSqliteDBLogonOption, which
    // holds for the Sqlite logon this form is registered for.
    void ControlsToOption() override { static_cast<TSqliteDBLogonOption*>(Option)->Database = DatabaseControl; }
    // Records each status and adds a suffix to error ones, so an expected list shows which status
    // was shown as an error.
    void SetStatus(const QString& text, bool error) override { Statuses << text + (error ? QStringLiteral(" (red)") : QString()); }
    void SetBusy(bool) override {}
    // The logon appends this text to the message it throws when a form logon fails, as the
    // expected " [extra]" ending shows.
    QString ExtraErrorText() const override { return QStringLiteral(" [extra]"); }

    TDBLogonOption* Option = nullptr;
    QString DatabaseControl;
    bool InputOk = true;
    int Refills = 0;
    QStringList Statuses;
};

struct DBLogonTest : ::testing::Test {
    // Registers the test form under the name the Sqlite logon looks up. An unregistered name makes
    // LogonForm throw "Can not find class type", as the MsSql case shows.
    static void SetUpTestSuite() { TRttiUtil::Register<TSqliteLogonForm>(QStringLiteral("USqliteLogonForm")); }
    TTempFolder Folder;
    // Redirects registry access to a file in this test's temporary folder, so saved connection
    // lists are kept per test.
    TRegistryRootScope Registry{Folder.File(QStringLiteral("registry"))};

    // Returns the message of an Exception thrown by f, or the marker text when f returns normally.
    // Exceptions of other types pass through to the test.
    QString MessageOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }
    // Creates an SQLite file holding one table. ForceCreateDatabase lets Connect create the
    // missing file, so later logons find an existing database.
    QString NewDatabaseFile(const QString& name) {
        const QString file = Folder.File(name);
        TUniConnection c;
        c.ProviderName = QStringLiteral("SQLite");
        c.Database = file;
        c.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        c.Connect();
        c.ExecSQL(QStringLiteral("create table t (a int)"));
        return file;
    }
};
} // namespace

// The type key alone selects provider class, provider display name and option class, and login
// prompting is switched off. The MsSql logon is built without error but throws at LogonForm, so
// the form is only created when first asked for.
TEST_F(DBLogonTest, IsBuiltFromTheTypeKeyThroughTheRegistry) {
    TDBLogon msSql(QStringLiteral("MsSql"));
    EXPECT_EQ(msSql.DBType(), QStringLiteral("MsSql"));
    EXPECT_EQ(msSql.Provider()->ClassName(), QStringLiteral("TSQLServerUniProvider"));
    EXPECT_EQ(msSql.Connection()->ProviderName, QStringLiteral("SQL Server"));
    EXPECT_FALSE(msSql.Connection()->LoginPrompt);
    EXPECT_EQ(msSql.LogonOption()->ClassName(), QStringLiteral("TMsSqlDBLogonOption"));
    EXPECT_FALSE(msSql.IsConnected());
    TDBLogon sqlite(QStringLiteral("Sqlite"));
    EXPECT_EQ(sqlite.Provider()->ClassName(), QStringLiteral("TSQLiteUniProvider"));
    EXPECT_EQ(sqlite.Connection()->ProviderName, QStringLiteral("SQLite"));
    EXPECT_EQ(sqlite.LogonForm()->ClassName(), QStringLiteral("TSqliteLogonForm"));
    EXPECT_EQ(MessageOf([] { TDBLogon none(QStringLiteral("MsSql")); none.LogonForm(); }),
              QStringLiteral("Can not find class type: UMsSqlLogonForm.TMsSqlLogonForm"));
}

// Saves an SQLite option into section SourceDB and logs on from that section. The connection name
// of an SQLite database is its file path, and EnsureConnected reconnects after Disconnect.
TEST_F(DBLogonTest, LogonByIniAndByCmd) {
    const QString file = NewDatabaseFile(QStringLiteral("source.db"));
    const QString session = Folder.File(QStringLiteral("s.uld"));
    TSqliteDBLogonOption saved;
    saved.Database = file;
    saved.SaveToIni(session, QStringLiteral("SourceDB"));
    {
        TDBLogon logon(QStringLiteral("Sqlite"));
        EXPECT_TRUE(logon.LogonByIni(session, QStringLiteral("SourceDB")));
        EXPECT_TRUE(logon.IsConnected());
        EXPECT_EQ(logon.GetConnectionName(), file);
        EXPECT_TRUE(logon.EnsureConnected());
        logon.Disconnect();
        EXPECT_FALSE(logon.IsConnected());
        EXPECT_TRUE(logon.EnsureConnected()); // connects again
    }
    // Points the section at a file that does not exist. The thrown message is the road's prefix
    // with the database name, followed by the provider's reason; here both name the same path.
    TIniFile(session).WriteString(QStringLiteral("SourceDB"), QStringLiteral("Database"), Folder.File(QStringLiteral("missing.db")));
    TDBLogon logon(QStringLiteral("Sqlite"));
    EXPECT_EQ(MessageOf([&] { logon.LogonByIni(session, QStringLiteral("SourceDB")); }),
              QStringLiteral("Can not via ini login database %1. The SQLite database file \"%1\" does not exist.")
                  .arg(Folder.File(QStringLiteral("missing.db"))));

    // The prefixed sqlite_database key is accepted, and a parameter the option does not know, such
    // as logfile, does not stop the logon.
    EXPECT_TRUE(logon.LogonByCmd({QStringLiteral("sqlite_database=") + file, QStringLiteral("logfile=x")}));
    logon.Disconnect();
    // An empty database value leaves the name in the prefix empty, and the reason is that no file
    // is given.
    EXPECT_EQ(MessageOf([&] { logon.LogonByCmd({QStringLiteral("database=")}); }),
              QStringLiteral("Can not via cmd login database . No SQLite database file is given."));
}

// Runs only where an SQL Server ODBC driver is installed, because DriverName throws EUniError
// otherwise. Both roads aim at endpoints that do not answer, and only the message prefixes are
// checked, since the rest comes from the driver or the tunnel.
TEST_F(DBLogonTest, SqlServerRoadsReportTheDriversRefusal) {
    bool haveDriver = true;
    try {
        TSQLServerUniProvider::DriverName();
    } catch (const EUniError&) {
        haveDriver = false;
    }
    if (!haveDriver)
        GTEST_SKIP() << "no ODBC driver for SQL Server is installed";
    TDBLogon logon(QStringLiteral("MsSql"));
    // Keeps the refused attempt short.
    logon.Connection()->LoginTimeout = 5;
    const QString message = MessageOf([&] {
        logon.LogonByCmd({QStringLiteral("server=127.0.0.1"), QStringLiteral("port=1"), QStringLiteral("database=Sales"),
                          QStringLiteral("auth=server"), QStringLiteral("username=sa"), QStringLiteral("password=x;y}")});
    });
    // The cmd road wraps the driver's refusal in its own prefix and leaves the logon disconnected.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Can not via cmd login database Sales. "))) << message.toStdString();
    EXPECT_FALSE(logon.IsConnected());

    // Through a tunnel whose SSH server does not answer.
    const QString session = Folder.File(QStringLiteral("s.uld"));
    TIniFile ini(session);
    // Writes a section that asks for an SSH tunnel to a port with no server. The failure appears
    // inside the ini prefix as an "At SSH connect:" part naming host and port.
    for (const auto& [key, value] : {std::pair{"UseSSH", "1"}, {"SSHHost", "127.0.0.1"}, {"SSHPort", "1"},
                                     {"Server", "db"}, {"Database", "Sales"}, {"Authentication", "server"}})
        ini.WriteString(QStringLiteral("TargetDB"), QString::fromLatin1(key), QString::fromLatin1(value));
    const QString viaSsh = MessageOf([&] { logon.LogonByIni(session, QStringLiteral("TargetDB")); });
    EXPECT_TRUE(viaSsh.startsWith(QStringLiteral("Can not via ini login database Sales. At SSH connect: Can not connect to SSH server 127.0.0.1:1")))
        << viaSsh.toStdString();
}

// Walks the form road in order: an input check that fails, then a missing file, then a good file,
// and finally TestConnection after Disconnect.
TEST_F(DBLogonTest, TheFormRoadRemembersTheConnection) {
    const QString file = NewDatabaseFile(QStringLiteral("f.db"));
    TDBLogon logon(QStringLiteral("Sqlite"));
    // The first LogonForm call gives the form the logon's own option and fills it once, as Option
    // and Refills show.
    auto* form = static_cast<TSqliteLogonForm*>(logon.LogonForm());
    EXPECT_EQ(form->Option, logon.LogonOption());
    EXPECT_EQ(form->Refills, 1);

    // A failed CheckInput ends LogonByForm quietly, with no exception and no status shown.
    form->InputOk = false;
    logon.LogonByForm();
    EXPECT_TRUE(form->Statuses.isEmpty());

    form->InputOk = true;
    form->DatabaseControl = Folder.File(QStringLiteral("nope.db"));
    // On a connect failure the form first shows "Connecting ..." and then an error status. The
    // thrown message is the provider's reason with the form's extra text appended.
    EXPECT_EQ(MessageOf([&] { logon.LogonByForm(); }),
              QStringLiteral("The SQLite database file \"%1\" does not exist. [extra]").arg(form->DatabaseControl));
    EXPECT_EQ(form->Statuses, QStringList({QStringLiteral("Connecting ..."), QStringLiteral("Cannot Connect. (red)")}));

    form->Statuses.clear();
    form->DatabaseControl = file;
    logon.LogonByForm();
    EXPECT_EQ(form->Statuses, QStringList({QStringLiteral("Connecting ..."), QStringLiteral("Connected.")}));
    // A successful form logon saves the connection under its name, which for SQLite is the file
    // path. It also records that name as the last connection for the empty prefix.
    EXPECT_EQ(logon.LogonOption()->SavedConnections(), QStringList{file});
    EXPECT_EQ(logon.LogonOption()->LastConnection(QString()), file);

    QStringList shown;
    // Sends error prompts into a list, so TestConnection's report can be checked without a dialog.
    TUserPrompt::THandler handler;
    handler.ShowError = [&shown](const QString& text) { shown << text; };
    TUserPromptScope prompt(handler);
    logon.Disconnect();
    // TestConnection returns false and reports the reason through the prompt handler instead of
    // throwing.
    EXPECT_FALSE(logon.TestConnection()); // a file database cannot connect without its file
    EXPECT_EQ(shown, QStringList{QStringLiteral("No SQLite database file is given.")});
}

// LastServerPrefix is empty unless the logon belongs to the global source or target factory and
// the two slots hold different factories. When both slots point at one factory, the prefix is
// empty again.
TEST_F(DBLogonTest, TheLastServerValueNamesTheSideWhenThereAreTwoDatabases) {
    TDBObjectFactory source(QStringLiteral("Sqlite"));
    TDBObjectFactory target(QStringLiteral("Sqlite"));
    EXPECT_EQ(source.Logon()->LastServerPrefix(), QString());
    UDBGlobalStore::SourceDB = &source;
    UDBGlobalStore::TargetDB = &target;
    EXPECT_EQ(source.Logon()->LastServerPrefix(), QStringLiteral("Source"));
    EXPECT_EQ(target.Logon()->LastServerPrefix(), QStringLiteral("Dest"));
    UDBGlobalStore::TargetDB = &source;
    EXPECT_EQ(source.Logon()->LastServerPrefix(), QString());
    // Clears the global slots, so nothing later sees factories that are destroyed at the end of
    // this test.
    UDBGlobalStore::SourceDB = nullptr;
    UDBGlobalStore::TargetDB = nullptr;
}
