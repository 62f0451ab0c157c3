/*
 * Tests the SSH tunnel: its search for a free local port, its messages when the server cannot be
 * reached or the host-key store cannot be created, and, against an OpenSSH server run by the test,
 * password and key logons that carry a SQL Server connection and host keys checked against a
 * known_hosts store. FreeRange finds a run of free consecutive ports so that tunnels here do not
 * collide with ports other processes use. The SSHTunnelTest fixture points the special folders at
 * a temporary folder, starts the SSH server, and Aim points each tunnel at it and at the local
 * database port.
 */
#include "common/BwDatabaseFixture.h"
#include "common/BwSshServer.h"
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "db/USSHConnection.h"
#include "db/UUniConnection.h"
#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A run of 20 consecutive ports this process can bind, from a high start that varies per process.
int FreeRange() {
    // The start depends on the process id so parallel runs differ, e.g. pid 12345 gives 20000 +
    // 345 * 10 = 23450; then it steps by 37 until 60000.
    for (int start = 20000 + int(QCoreApplication::applicationPid() % 2000) * 10; start < 60000; start += 37) {
        // Each probed socket stays bound until the run is judged, so the probe of port p+1 cannot
        // reuse port p.
        std::vector<long long> sockets;
        bool free = true;
        for (int p = start; p < start + TSSHConnection::LocalPortTries && free; ++p) {
            int got = 0;
            try {
                sockets.push_back(TSSHConnection::ListenOnFreePort(p, got));
                // ListenOnFreePort may bind a later port when p is busy; getting any port but p
                // means p is taken, and the run is dropped.
                free = got == p;
            } catch (const Exception&) {
                free = false;
            }
        }
        // Every probe socket is closed before returning, whether or not the run was free, so the
        // caller finds the ports unbound.
        for (const long long s : sockets)
            TSSHConnection::CloseSocket(s);
        if (free)
            return start;
    }
    // 0 means no free run was found; callers assert a positive start.
    return 0;
}
} // namespace

// Holding each bound socket makes the next call with the same start move one port on, so the calls
// take start, start+1, and so on up to start+LocalPortTries-1, and one call more has nowhere left
// and throws.
TEST(SSHConnectionTest, FindsTheNextFreeLocalPortWithinTwentyTries) {
    const int start = FreeRange();
    ASSERT_GT(start, 0);
    std::vector<long long> held;
    int port = 0;
    held.push_back(TSSHConnection::ListenOnFreePort(start, port));
    EXPECT_EQ(port, start);
    held.push_back(TSSHConnection::ListenOnFreePort(start, port));
    EXPECT_EQ(port, start + 1); // the first one is busy now
    for (int i = 2; i < TSSHConnection::LocalPortTries; ++i)
        held.push_back(TSSHConnection::ListenOnFreePort(start, port));
    EXPECT_EQ(port, start + TSSHConnection::LocalPortTries - 1);
    try {
        TSSHConnection::ListenOnFreePort(start, port);
        FAIL() << "all twenty ports are busy";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not use SSH tunneling: bind listen port error."));
    }
    for (const long long s : held)
        TSSHConnection::CloseSocket(s);
}

// Checks the defaults of a new tunnel, then two failures of OpenTunnel: the server cannot be
// reached, and the host-key store cannot be created.
TEST(SSHConnectionTest, RefusesWhatItCannotReachOrStore) {
    TSSHConnection tunnel;
    EXPECT_EQ(tunnel.LocalPort, 4217);
    EXPECT_EQ(tunnel.Port, 0);
    EXPECT_EQ(tunnel.AuthenticationKind, QStringLiteral("Password"));
    tunnel.Host = QStringLiteral("127.0.0.1");
    // Nothing listens on port 1 of the loopback address, so OpenTunnel fails at connecting, and
    // the message names host and port.
    tunnel.Port = 1;
    try {
        tunnel.OpenTunnel();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Can not connect to SSH server 127.0.0.1:1: "))) << e.Message().toStdString();
    }
    EXPECT_FALSE(tunnel.ChannelConnected());
    EXPECT_TRUE(TSSHConnection::KnownHostsFile().endsWith(QStringLiteral("/Brindlewick/known_hosts")));

    // The host-key store lives in the data folder, which must be made first.
    TTempFolder folder;
    // A plain file named "blocked" is made the data folder, so the folder for the host-key store
    // cannot be created; the connect to port 1 would fail too, so the "Cannot create" message
    // shows the folder is made before any connection is tried.
    WriteFileBytes(folder.File(QStringLiteral("blocked")), "x");
    TSpecialFoldersScope blocked(folder.File(QStringLiteral("blocked")), folder.File(QStringLiteral("docs")));
    try {
        tunnel.OpenTunnel();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create \""))) << e.Message().toStdString();
    }
    // Disconnect after failed opens must go through without throwing.
    tunnel.Disconnect();
}

// The tunnel against a real OpenSSH server of the test's own, forwarding to the SQL Server of the
// tests (which must listen on this machine: the tunnel's destination is the SSH host itself).
class SSHTunnelTest : public ::testing::Test {
protected:
    // A missing SSH server fails the test, while running without root only skips it; FAIL and
    // GTEST_SKIP both return from SetUp, so no case falls into the next.
    void SetUp() override {
        QString reason;
        switch (TSshServer::Availability(reason)) {
        case TSshServer::TAvailability::NotInstalled:
            FAIL() << reason.toStdString();
        case TSshServer::TAvailability::NotRoot:
            GTEST_SKIP() << reason.toStdString();
        case TSshServer::TAvailability::Available:
            break;
        }
        if (qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL"))
            GTEST_SKIP() << "BRINDLEWICK_MSSQL is not set: no SQL Server to tunnel to";
        ApplyMsSqlEnvironment(FDatabase);
        // The tunnel forwards to DestPort on the SSH host itself, so only a SQL Server on this
        // machine can be reached.
        if (FDatabase.Server != QLatin1String("127.0.0.1") && FDatabase.Server != QLatin1String("localhost"))
            GTEST_SKIP() << "the SQL Server of BRINDLEWICK_MSSQL is not on this machine";
        // A port of 0 means the SQL Server default, 1433.
        FDatabasePort = FDatabase.Port ? FDatabase.Port : 1433;
        const QString started = FServer.Start();
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    }

    // Inside the AppData folder that FFolders sets up, where the tunnel looks for known_hosts and
    // the client key.
    QString DataFolder() const { return FFolder.File(QStringLiteral("AppData/Brindlewick")); }
    QString KnownHosts() const { return DataFolder() + QStringLiteral("/known_hosts"); }

    // A tunnel to the test server as the test account; `password` empty for a key logon.
    void Aim(TSSHConnection& tunnel, const QString& password) const {
        tunnel.Host = QStringLiteral("127.0.0.1");
        tunnel.Port = FServer.Port();
        tunnel.UserName = QString::fromLatin1(TSshServer::UserName);
        tunnel.Password = password;
        tunnel.DestPort = FDatabasePort;
        // Away from the ports that runs of the program take (from 4217 on), which may run meanwhile.
        tunnel.LocalPort = FreeRange();
    }

    // Turns a thrown Exception into its message so an assertion can print it; "<no error>" when
    // nothing is thrown.
    static QString MessageOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

    TTempFolder FFolder;
    // Declared after FFolder, so it is built from FFolder's paths and undone before FFolder goes
    // away.
    TSpecialFoldersScope FFolders{FFolder.File(QStringLiteral("AppData")), FFolder.File(QStringLiteral("Documents"))};
    TSshServer FServer;
    TUniConnection FDatabase;
    int FDatabasePort = 0;
};

TEST_F(SSHTunnelTest, PasswordAndKeyLogonsReachTheDatabaseAndCloseCleanly) {
    QDir().mkpath(DataFolder());
    // Stores the server's host key in advance so neither logon asks about an unknown key.
    WriteFileBytes(KnownHosts(), FServer.KnownHostsLine().toUtf8() + "\n");
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "password");
        if (byKey) {
            // With the client key in the data folder and an empty password, the second pass logs
            // on by key.
            ASSERT_TRUE(QFile::copy(FServer.ClientKeyFile(), DataFolder() + QStringLiteral("/id_ed25519")));
        }
        TSSHConnection tunnel;
        Aim(tunnel, byKey ? QString() : FServer.Password());
        const QString opened = MessageOf([&] { tunnel.OpenTunnel(); });
        ASSERT_EQ(opened.toStdString(), "<no error>") << FServer.Log().toStdString();
        EXPECT_TRUE(tunnel.ChannelConnected());
        TUniConnection db;
        ApplyMsSqlEnvironment(db);
        db.Server = QStringLiteral("127.0.0.1");
        // The database is reached through the tunnel's local listening port on loopback, not on
        // its own port.
        db.Port = tunnel.LocalPort;
        db.Connect();
        EXPECT_EQ(QueryRows(db, QStringLiteral("select 6 * 7")), QStringList{QStringLiteral("42")});
        EXPECT_EQ(FServer.SessionCount(), 1);
        db.Disconnect();

        // Nothing is left behind: the SSH connection is closed and the local port is free again.
        const int port = tunnel.LocalPort;
        tunnel.Disconnect();
        EXPECT_FALSE(tunnel.ChannelConnected());
        // The server must see its session end within 10 s; then binding the old local port gets
        // that very port, which shows the tunnel's listener was closed.
        EXPECT_TRUE(FServer.WaitForNoSession(10000)) << FServer.Log().toStdString();
        int got = 0;
        const long long socket = TSSHConnection::ListenOnFreePort(port, got);
        TSSHConnection::CloseSocket(socket);
        EXPECT_EQ(got, port);
    }

    // A wrong password, and no key that the server takes.
    QFile::remove(DataFolder() + QStringLiteral("/id_ed25519"));
    // "wrong" fails the password logon; an empty password, with the key file gone, fails with "no
    // key was accepted".
    for (const QString& password : {QStringLiteral("wrong"), QString()}) {
        TSSHConnection tunnel;
        Aim(tunnel, password);
        const QString message = MessageOf([&] { tunnel.OpenTunnel(); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("SSH logon of brindlewick-ssh at 127.0.0.1 failed: ") +
                                       (password.isEmpty() ? QStringLiteral("no key was accepted") : QString())))
            << message.toStdString();
        EXPECT_FALSE(tunnel.ChannelConnected());
    }
    EXPECT_TRUE(FServer.WaitForNoSession(10000));
}

TEST_F(SSHTunnelTest, HostKeysAreCheckedAgainstTheStore) {
    TSSHConnection tunnel;
    Aim(tunnel, FServer.Password());

    // An unknown key: refused without a person to ask, or when the person cancels.
    EXPECT_TRUE(MessageOf([&] { tunnel.OpenTunnel(); })
                    .startsWith(QStringLiteral("The host key of SSH server 127.0.0.1 is not known (fingerprint SHA256:")));
    // Receives the text of the yes/no question the tunnel asks about the unknown key.
    QString question;
    {
        // The callback here answers the host-key question; returning false cancels the connection.
        TUserPromptScope cancel({{}, {}, [&question](const QString& text) {
                                     question = text;
                                     return false;
                                 },
                                 {}, {}});
        EXPECT_TRUE(MessageOf([&] { tunnel.OpenTunnel(); }).contains(QStringLiteral("was not accepted")));
    }
    EXPECT_TRUE(question.startsWith(QStringLiteral("The authenticity of server can not be verified.\r\n"
                                                   "Fingerprint for the key received from server: SHA256:")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral(".\r\nKey length: 256 bits.\r\nAre you sure you want to continue connecting?")))
        << question.toStdString();
    // A cancelled question must leave no ed25519 key in the store.
    EXPECT_FALSE(QFile::exists(KnownHosts()) && ReadFileBytes(KnownHosts()).contains("ssh-ed25519"));

    // Confirmed once, the key is stored and later connections ask no more.
    {
        TUserPromptScope accept({{}, {}, [](const QString&) { return true; }, {}, {}});
        // Accepted once, the key is written to the store.
        tunnel.OpenTunnel();
    }
    tunnel.Disconnect();
    // No prompt scope is active here and the first attempt showed an unknown key is refused
    // without one, so this open succeeds only through the stored key.
    tunnel.OpenTunnel();
    tunnel.Disconnect();

    // The server presents another key at the same address: refused, whatever the person would say.
    FServer.ChangeHostKey();
    const QString restarted = FServer.Start();
    ASSERT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    TUserPromptScope accept({{}, {}, [](const QString&) { return true; }, {}, {}});
    const QString changed = MessageOf([&] { tunnel.OpenTunnel(); });
    EXPECT_TRUE(changed.startsWith(QStringLiteral("The host key of SSH server 127.0.0.1 differs from the key stored for it")))
        << changed.toStdString();
    EXPECT_FALSE(tunnel.ChannelConnected());
    EXPECT_TRUE(FServer.WaitForNoSession(10000));
}
