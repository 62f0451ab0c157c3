/*
 * Tests how SQL Server and SQLite logon options move between ini sections, registry entries,
 * command-line parameters and a connection. Each test uses a registry root inside its temporary
 * folder, so saved lists start empty. Fill gives the SQL Server cases the same settings, including
 * an instance backslash in the server and ';' and '}' in the password, to show they survive every
 * store. Expected ini texts are compared byte for byte, so the tests also fix key order, flag
 * spelling and CRLF line ends.
 */
#include "common/BwTestEnvironment.h"

#include "db/UCryptUtil.h"
#include "db/UDBObjectFactory.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/USSHConnection.h"
#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/URegistry.h"

#include <gtest/gtest.h>

namespace {
struct LogonOptionTest : ::testing::Test {
    TTempFolder Folder;
    TRegistryRootScope Registry{Folder.File(QStringLiteral("registry"))};

    // Shared settings for SQL Server cases. Port 1433 matches the default seen when nothing is
    // stored.
    static void Fill(TMsSqlDBLogonOption& o) {
        o.Server = QStringLiteral("dbhost\\inst");
        o.Port = QStringLiteral("1433");
        o.Database = QStringLiteral("Sales");
        o.Username = QStringLiteral("sa");
        o.Password = QStringLiteral("p;a}ss");
        o.Authentication = QStringLiteral("SQL Server Authentication");
    }
};
} // namespace

TEST_F(LogonOptionTest, IniSectionIsWrittenKeyByKeyAndReadBack) {
    TMsSqlDBLogonOption o;
    Fill(o);
    o.SavePassword = false; // the file keeps the password anyway, for unattended runs
    o.UseUnicode = QStringLiteral("True");
    o.UseSSH = true;
    o.SSHOption->SSHHost = QStringLiteral("ssh.example");
    o.SSHOption->SSHPort = 2222;
    o.SSHOption->SSHUserName = QStringLiteral("tunnel");
    o.SSHOption->SSHSavePassword = true;
    o.SSHOption->SSHPassword = QStringLiteral("sshpw");
    const QString file = Folder.File(QStringLiteral("s.uld"));
    // The section lists the common keys first, then the SSH keys, then the type's own keys. Both
    // passwords are written encrypted, with flags saying so, and UseUnicode "True" is written as
    // 1.
    o.SaveToIni(file, QStringLiteral("SourceDB"));
    const QString expected = QStringLiteral("[SourceDB]\r\nSavePassword=0\r\nPasswordEncrypted=1\r\nPassword=%1\r\n"
                                            "UseUnicode=1\r\nUseSSH=1\r\nDBType=SQL Server\r\nSSHHost=ssh.example\r\n"
                                            "SSHPort=2222\r\nSSHUserName=tunnel\r\nSSHSavePassword=1\r\n"
                                            "SSHPasswordEncrypted=1\r\nSSHPassword=%2\r\nServer=dbhost\\inst\r\n"
                                            "Port=1433\r\nAuthentication=SQL Server Authentication\r\nUsername=sa\r\n"
                                            "Database=Sales\r\n")
                                 .arg(UCryptUtil::EncryptPassword(QStringLiteral("p;a}ss")),
                                      UCryptUtil::EncryptPassword(QStringLiteral("sshpw")));
    EXPECT_EQ(QString::fromLocal8Bit(ReadFileBytes(file)), expected);

    TMsSqlDBLogonOption back;
    // Loading decrypts both passwords and turns UseUnicode=1 back into "True". SavePassword stays
    // false even though the password was kept.
    back.LoadFromIni(file, QStringLiteral("SourceDB"));
    EXPECT_EQ(back.Password, QStringLiteral("p;a}ss"));
    EXPECT_FALSE(back.SavePassword);
    EXPECT_TRUE(back.PasswordEncrypted);
    EXPECT_EQ(back.UseUnicode, QStringLiteral("True"));
    EXPECT_TRUE(back.UseSSH);
    EXPECT_EQ(back.SSHOption->SSHPort, 2222);
    EXPECT_EQ(back.SSHOption->SSHPassword, QStringLiteral("sshpw"));
    EXPECT_EQ(back.Server, QStringLiteral("dbhost\\inst"));
    EXPECT_EQ(back.Authentication, QStringLiteral("SQL Server Authentication"));
    EXPECT_EQ(back.Username, QStringLiteral("sa"));
    EXPECT_EQ(back.Database, QStringLiteral("Sales"));

    // Defaults of a section that holds nothing.
    TMsSqlDBLogonOption empty;
    // A section that is not in the file gives defaults: port 1433, UseUnicode "False", no SSH and
    // an empty password.
    empty.LoadFromIni(file, QStringLiteral("TargetDB"));
    EXPECT_EQ(empty.Port, QStringLiteral("1433"));
    EXPECT_EQ(empty.UseUnicode, QStringLiteral("False"));
    EXPECT_FALSE(empty.UseSSH);
    EXPECT_EQ(empty.Password, QString());
}

TEST_F(LogonOptionTest, RegistryEntriesEscapeInstanceNamesAndForgetWindowsCredentials) {
    TMsSqlDBLogonOption o;
    Fill(o);
    o.SavePassword = true;
    TUniConnection connection;
    o.WriteDBConnection(&connection);
    // The name joins user, server, port and database as user@server:port:database.
    const QString name = o.GetConnectionName(&connection);
    EXPECT_EQ(name, QStringLiteral("sa@dbhost\\inst:1433:Sales"));
    o.SaveToRegistry(name);
    EXPECT_EQ(o.GetListKey(), QStringLiteral("Software\\Kestrelo\\SqlServerList"));
    // The registry subkey writes the backslash as "//", while SavedConnections gives back the name
    // with the backslash.
    EXPECT_EQ(TRegistryKey(QStringLiteral("SqlServerList")).SubKeyNames(), QStringList{QStringLiteral("sa@dbhost//inst:1433:Sales")});
    EXPECT_EQ(o.SavedConnections(), QStringList{name});

    TMsSqlDBLogonOption back;
    back.LoadFromRegistry(name);
    EXPECT_TRUE(back.SavePassword);
    EXPECT_EQ(back.Password, QStringLiteral("p;a}ss"));
    EXPECT_EQ(back.Server, QStringLiteral("dbhost\\inst"));
    EXPECT_EQ(back.Username, QStringLiteral("sa"));
    EXPECT_EQ(back.UseUnicode, QStringLiteral("False"));

    // With Windows authentication the entry stores no username or password, and Save Password is 0
    // although SavePassword is still true.
    o.Authentication = QStringLiteral("Windows Authentication");
    o.SaveToRegistry(QStringLiteral("win"));
    TRegistryKey raw(QStringLiteral("SqlServerList\\win"));
    EXPECT_EQ(raw.ReadString(QStringLiteral("Save Password")), QStringLiteral("0"));
    EXPECT_EQ(raw.ReadString(QStringLiteral("PasswordEncrypted")), QStringLiteral("1"));
    EXPECT_EQ(raw.ReadString(QStringLiteral("Password")), QString());
    EXPECT_EQ(raw.ReadString(QStringLiteral("Username")), QString());
    // The entry holds exactly these ten values.
    EXPECT_EQ(raw.ValueNames(), QStringList({QStringLiteral("Authentication"), QStringLiteral("Database"),
                                             QStringLiteral("Password"), QStringLiteral("PasswordEncrypted"),
                                             QStringLiteral("Port"), QStringLiteral("Save Password"),
                                             QStringLiteral("Server"), QStringLiteral("UseSSH"),
                                             QStringLiteral("UseUnicode"), QStringLiteral("Username")}));

    // An entry without values, "LastTime" and the older escape.
    TRegistryKey(QStringLiteral("SqlServerList\\LastTime")).WriteString(QStringLiteral("x"), QStringLiteral("1"));
    // The LastTime subkey is not listed as a connection, and the older "_$slash$_" escape is read
    // back as a backslash. Together with the two entries saved above this gives three names.
    TRegistryKey(QStringLiteral("SqlServerList\\old_$slash$_inst")).WriteString(QStringLiteral("Server"), QStringLiteral("h"));
    EXPECT_EQ(o.SavedConnections().size(), 3);
    EXPECT_TRUE(o.SavedConnections().contains(QStringLiteral("old\\inst")));
    TMsSqlDBLogonOption missing;
    // A name never saved reads as defaults, but UseUnicode comes back as "0" here, unlike the ini
    // default "False".
    missing.LoadFromRegistry(QStringLiteral("never saved"));
    EXPECT_FALSE(missing.SavePassword);
    EXPECT_EQ(missing.UseUnicode, QStringLiteral("0"));
    EXPECT_EQ(missing.Server, QString());

    // The last connection for a prefix is stored as Last<prefix>Server directly under the list
    // key.
    o.SetLastConnection(QStringLiteral("Source"), name);
    EXPECT_EQ(o.LastConnection(QStringLiteral("Source")), name);
    EXPECT_EQ(TRegistryKey(QStringLiteral("SqlServerList")).ReadString(QStringLiteral("LastSourceServer")), name);
}

TEST_F(LogonOptionTest, CommandLineParameters) {
    TMsSqlDBLogonOption o;
    // An empty mssql_server does not hide the plain server value, which is trimmed. The port is
    // kept as given text, "abc". mssql_auth takes precedence over plain auth, and SERVER is read
    // as "server".
    o.LoadFromParams({QStringLiteral("mssql_server="), QStringLiteral("server= host1 "), QStringLiteral("MSSQL_PORT=abc"),
                      QStringLiteral("database=db1"), QStringLiteral("mssql_username=u"), QStringLiteral("password=p w"),
                      QStringLiteral("mssql_auth=SERVER"), QStringLiteral("auth=ignored")});
    EXPECT_EQ(o.Server, QStringLiteral("host1"));
    EXPECT_EQ(o.Port, QStringLiteral("abc"));
    EXPECT_EQ(o.Database, QStringLiteral("db1"));
    EXPECT_EQ(o.Username, QStringLiteral("u"));
    EXPECT_EQ(o.Password, QStringLiteral("p w"));
    EXPECT_EQ(o.Authentication, QStringLiteral("server"));
    // Every value is written back under its prefixed key, quoted and preceded by a space.
    EXPECT_EQ(o.GetCmdLineParams(), QStringLiteral(" mssql_username=\"u\" mssql_password=\"p w\" mssql_server=\"host1\" "
                                                   "mssql_port=\"abc\" mssql_database=\"db1\" mssql_auth=\"server\""));
    // A lone plain auth value is taken as given, keeping its case.
    o.LoadFromParams({QStringLiteral("auth=Windows")});
    EXPECT_EQ(o.Authentication, QStringLiteral("Windows"));

    TSqliteDBLogonOption s;
    s.LoadFromParams({QStringLiteral("database=/data/a b.db")});
    EXPECT_EQ(s.Database, QStringLiteral("/data/a b.db"));
    // sqlite_database takes precedence over database, and only the prefixed key is written back.
    s.LoadFromParams({QStringLiteral("sqlite_database=/x.db"), QStringLiteral("database=/y.db")});
    EXPECT_EQ(s.GetCmdLineParams(), QStringLiteral(" sqlite_database=\"/x.db\""));
}

TEST_F(LogonOptionTest, SettingsOntoTheConnectionAndBack) {
    // Authentication names are matched without regard to case, and "SERVER" counts as server
    // login. Any other name means Windows login, which leaves user and password off the
    // connection. An empty or non-numeric port becomes 1433.
    const struct {
        const char* Authentication;
        const char* Port;
        const char* Option;
        const char* User;
        int ExpectedPort;
    } cases[] = {
        {"SQL Server Authentication", "1500", "auServer", "sa", 1500},
        {"sql server authentication", "", "auServer", "sa", 1433},
        {"SERVER", "abc", "auServer", "sa", 1433},
        {"Windows Authentication", "1433", "auWindows", "", 1433},
        {"something", "1433", "auWindows", "", 1433},
    };
    for (const auto& c : cases) {
        TMsSqlDBLogonOption o;
        Fill(o);
        o.Authentication = QString::fromLatin1(c.Authentication);
        o.Port = QString::fromLatin1(c.Port);
        TUniConnection connection;
        o.WriteDBConnection(&connection);
        EXPECT_EQ(connection.SpecificOptions.Values(QStringLiteral("Authentication")), QString::fromLatin1(c.Option)) << c.Authentication;
        EXPECT_EQ(connection.Username, QString::fromLatin1(c.User)) << c.Authentication;
        EXPECT_EQ(connection.Password, *c.User ? QStringLiteral("p;a}ss") : QString());
        EXPECT_EQ(connection.Port, c.ExpectedPort) << c.Port;
        TMsSqlDBLogonOption back;
        // Reading back gives one of the two full authentication names, chosen by whether the
        // connection has a user, and the port as text.
        back.ReadDBConnection(&connection);
        EXPECT_EQ(back.Authentication, *c.User ? QStringLiteral("SQL Server Authentication") : QStringLiteral("Windows Authentication"));
        EXPECT_EQ(back.Port, QString::number(c.ExpectedPort));
    }
    // A connection whose port was never set still reads back as port 1433.
    TUniConnection unset;
    TMsSqlDBLogonOption back;
    back.ReadDBConnection(&unset);
    EXPECT_EQ(back.Port, QStringLiteral("1433"));

    // The tunnel takes the SSH settings; the settings take the tunnel's.
    TMsSqlDBLogonOption o;
    Fill(o);
    o.SSHOption->SSHHost = QStringLiteral("gate");
    o.SSHOption->SSHPort = 2200;
    TSSHConnection tunnel;
    TUniConnection connection;
    // ApplyToConnection copies the SSH host and port onto the tunnel even though UseSSH is false.
    // LoadFromConnection takes them back from the tunnel along with the database, and UseSSH stays
    // false.
    o.ApplyToConnection(&connection, &tunnel);
    EXPECT_EQ(tunnel.Host, QStringLiteral("gate"));
    EXPECT_EQ(tunnel.Port, 2200);
    TMsSqlDBLogonOption read;
    read.LoadFromConnection(&connection, &tunnel);
    EXPECT_FALSE(read.UseSSH);
    EXPECT_EQ(read.SSHOption->SSHHost, QStringLiteral("gate"));
    EXPECT_EQ(read.Database, QStringLiteral("Sales"));
}

TEST_F(LogonOptionTest, ValidationDescriptionAndNames) {
    TMsSqlDBLogonOption o;
    // Each step fills one more field. Validate reports the first missing one in the order Server,
    // Database, Authentication.
    const std::pair<std::function<void(TMsSqlDBLogonOption&)>, QString> steps[] = {
        {[](TMsSqlDBLogonOption&) {}, QStringLiteral("Please choose Server.")},
        {[](TMsSqlDBLogonOption& x) { x.Server = QStringLiteral("h"); }, QStringLiteral("Please choose Database.")},
        {[](TMsSqlDBLogonOption& x) { x.Database = QStringLiteral("d"); }, QStringLiteral("Please choose Authentication.")},
    };
    for (const auto& [step, message] : steps) {
        step(o);
        EXPECT_FALSE(o.Validate());
        EXPECT_EQ(o.ErrorMessage, message);
    }
    o.Authentication = QStringLiteral("Windows Authentication");
    EXPECT_TRUE(o.Validate());
    // UseSSH is shown as 0 or -1, while UseUnicode is shown as its stored text.
    EXPECT_EQ(o.GetDescription(), QStringLiteral("DBType: SQL Server, UseSSH: 0, UseUnicode: 0"));
    o.UseSSH = true;
    o.UseUnicode = QStringLiteral("True");
    EXPECT_EQ(o.GetDescription(), QStringLiteral("DBType: SQL Server, UseSSH: -1, UseUnicode: True"));
    EXPECT_EQ(o.GetDBTypeName(), QStringLiteral("SQL Server"));

    // Empty or zero parts are left out. Without a user there is no "user@", with port 0 there is
    // no ":port", without a server only the database is left, and without a database there is no
    // trailing ":database".
    const struct {
        const char* User;
        const char* Server;
        int Port;
        const char* Database;
        const char* Name;
    } names[] = {
        {"sa", "h", 1433, "d", "sa@h:1433:d"},
        {"", "h", 0, "d", "h:d"},
        {"", "", 0, "/x/y.db", "/x/y.db"},
        {"u", "h", 5, "", "u@h:5"},
    };
    for (const auto& n : names) {
        TUniConnection c;
        c.Username = QString::fromLatin1(n.User);
        c.Server = QString::fromLatin1(n.Server);
        c.Port = n.Port;
        c.Database = QString::fromLatin1(n.Database);
        EXPECT_EQ(o.GetConnectionName(&c), QString::fromLatin1(n.Name));
    }

    TSqliteDBLogonOption s;
    // SQLite validation asks only for a database.
    EXPECT_FALSE(s.Validate());
    EXPECT_EQ(s.ErrorMessage, QStringLiteral("Please choose Database."));
    EXPECT_EQ(s.GetListKey(), QStringLiteral("Software\\Kestrelo\\SQLiteList"));
}

TEST_F(LogonOptionTest, SqliteSettingsUseTheSameKeysWithoutATunnel) {
    TSqliteDBLogonOption s;
    s.Database = QStringLiteral("/data/copy.db");
    s.UseSSH = true;
    const QString file = Folder.File(QStringLiteral("s.uld"));
    // The SQLite section writes the common keys but with UseSSH 0 although it was set, adds no SSH
    // keys, and ends with Database.
    s.SaveToIni(file, QStringLiteral("TargetDB"));
    EXPECT_EQ(QString::fromLocal8Bit(ReadFileBytes(file)),
              QStringLiteral("[TargetDB]\r\nSavePassword=0\r\nPasswordEncrypted=1\r\nPassword=\r\nUseUnicode=0\r\n"
                             "UseSSH=0\r\nDBType=SQLite\r\nDatabase=/data/copy.db\r\n"));
    TSqliteDBLogonOption back;
    back.LoadFromIni(file, QStringLiteral("TargetDB"));
    EXPECT_EQ(back.Database, QStringLiteral("/data/copy.db"));
    // For SQLite the registry entry is named by the file path, under SQLite's own list key.
    back.SaveToRegistry(QStringLiteral("/data/copy.db"));
    TSqliteDBLogonOption again;
    again.LoadFromRegistry(QStringLiteral("/data/copy.db"));
    EXPECT_EQ(again.Database, QStringLiteral("/data/copy.db"));
    EXPECT_EQ(again.SavedConnections(), QStringList{QStringLiteral("/data/copy.db")});
    TUniConnection c;
    again.WriteDBConnection(&c);
    EXPECT_EQ(c.Database, QStringLiteral("/data/copy.db"));
    // NewDBLogonOption also accepts the display name "SQLite".
    EXPECT_EQ(TDBObjectFactory::NewDBLogonOption(QStringLiteral("SQLite"))->ClassName(), QStringLiteral("TSqliteDBLogonOption"));
}
