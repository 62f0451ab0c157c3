#include "common/BwTestEnvironment.h"

#include "app/UExceptions.h"
#include "db/USSHConnection.h"
#include "platform/USpecialFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A run of 20 consecutive ports this process can bind, from a high start that varies per process.
int FreeRange() {
    for (int start = 20000 + int(QCoreApplication::applicationPid() % 2000) * 10; start < 60000; start += 37) {
        std::vector<long long> sockets;
        bool free = true;
        for (int p = start; p < start + TSSHConnection::LocalPortTries && free; ++p) {
            int got = 0;
            try {
                sockets.push_back(TSSHConnection::ListenOnFreePort(p, got));
                free = got == p;
            } catch (const Exception&) {
                free = false;
            }
        }
        for (const long long s : sockets)
            TSSHConnection::CloseSocket(s);
        if (free)
            return start;
    }
    return 0;
}
} // namespace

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

TEST(SSHConnectionTest, RefusesWhatItCannotReachOrStore) {
    TSSHConnection tunnel;
    EXPECT_EQ(tunnel.LocalPort, 4217);
    EXPECT_EQ(tunnel.Port, 0);
    EXPECT_EQ(tunnel.AuthenticationKind, QStringLiteral("Password"));
    tunnel.Host = QStringLiteral("127.0.0.1");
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
    WriteFileBytes(folder.File(QStringLiteral("blocked")), "x");
    TSpecialFoldersScope blocked(folder.File(QStringLiteral("blocked")), folder.File(QStringLiteral("docs")));
    try {
        tunnel.OpenTunnel();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create \""))) << e.Message().toStdString();
    }
    tunnel.Disconnect();
}
