#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

struct ssh_session_struct;

// An SSH tunnel for a database connection: the SSH client logs on to `Host`:`Port`, then a local port
// on 127.0.0.1 forwards every connection made to it through the SSH server to `Host`:`DestPort`. The
// forwarding runs on a thread of its own until `Disconnect`.
//
// Logon: with `Password` when one is given; without a password (or with the authentication kind
// "PublicKey") with a key: the private key files "id_ed25519", "id_ecdsa" and "id_rsa" (OpenSSH format,
// without a passphrase) in the product's data folder, beside "known_hosts", then the SSH agent and the
// user's own SSH keys, as the ssh command tries them. Unattended runs log on this way without storing
// a password.
//
// Host keys are kept in the file "known_hosts" in the product's data folder. A server whose key is not
// there is accepted only when the person at the screen confirms its fingerprint (`TUserPrompt`), which
// stores the key; without a window the connection is refused. A key that differs from the stored one
// is always refused.
class TSSHConnection : public TObject {
    BW_CLASS(TSSHConnection)
public:
    static constexpr int FirstLocalPort = 4217;
    static constexpr int LocalPortTries = 20;

    TSSHConnection();
    ~TSSHConnection() override;
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    QString Host;
    int Port = 0;
    QString UserName;
    QString AuthenticationKind = QStringLiteral("Password");
    QString Password;
    // The local port of the tunnel: the search for a free port starts here, and the port found stays
    // here, so that a second tunnel of the run continues from it.
    int LocalPort = FirstLocalPort;
    int DestPort = 0;

    // Connects, checks the host key, logs on and starts forwarding. Raises `Exception` with a clear text
    // for every failure; "Can not use SSH tunneling: bind listen port error." when no local port of
    // `LocalPort` .. `LocalPort` + 19 can be bound.
    void OpenTunnel();
    // Stops the forwarding (closes the channels), then the client.
    void Disconnect();
    bool ChannelConnected() const { return FRunning.load(); }

    // The host-key store: the file "known_hosts" in the product's data folder (created when missing).
    static QString KnownHostsFile();
    // Binds a listening socket on 127.0.0.1 at the first free port from `start` (`LocalPortTries`
    // tries); returns the socket and sets `port`, or raises the bind error above.
    static long long ListenOnFreePort(int start, int& port);
    static void CloseSocket(long long socket);

    // The names of the key files looked for in the data folder, in the order they are tried.
    static QStringList KeyFileNames();

private:
    struct TState;
    // Tries the key files of `folder`, then the agent and the user's own keys; whether one was accepted.
    static bool LogOnWithKey(ssh_session_struct* session, const QString& folder);
    void Forward();

    std::unique_ptr<TState> FState;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FRunning{false};
};
