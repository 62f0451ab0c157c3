#pragma once

#include "common/BwTestEnvironment.h"

#include <QProcess>
#include <QString>
#include <memory>

// An OpenSSH server of the test's own: sshd in the foreground (`-D -e -f <config>`) on a free loopback
// port, with its host key, its configuration and its authorized keys made in a temporary folder, so
// that nothing of the machine's own SSH setup is used or changed. It lets one account log on: the one
// that scripts/install-deps makes for the tests (`UserName`), with its password (which the script
// keeps in `PasswordFile`) or with the test's client key (`ClientKeyFile`); it forwards connections to
// 127.0.0.1 only and runs no commands.
//
// sshd logs on as another account only when it runs as root, as the tests do in CI. `Unavailable`
// says why the server cannot run here; a test reports that as a failure when sshd or the account is
// missing (the install script makes both), and skips only when it does not run as root.
class TSshServer {
public:
    static constexpr const char* UserName = "brindlewick-ssh";
    static constexpr const char* PasswordFile = "/var/lib/brindlewick-tests/ssh-password";

    enum class TAvailability { Available, NotInstalled, NotRoot };
    // Whether sshd can run here; `reason` says what is missing.
    static TAvailability Availability(QString& reason);

    // Makes the host key and the client key (ssh-keygen); the server is not started.
    TSshServer();
    // Stops the server.
    ~TSshServer();
    TSshServer(const TSshServer&) = delete;
    TSshServer& operator=(const TSshServer&) = delete;

    // Starts sshd on a free port (the same port again after `Stop`) and waits until it accepts
    // connections. Returns an empty text, or what went wrong with sshd's own output.
    QString Start();
    // Stops sshd and waits for it to end.
    void Stop();
    // Gives the server a new host key, presented from the next `Start` on.
    void ChangeHostKey();

    int Port() const { return FPort; }
    // The account's password, read from `PasswordFile`.
    QString Password() const;
    // The private key (OpenSSH format, no passphrase) that the server accepts for the account.
    QString ClientKeyFile() const { return FFolder.File(QStringLiteral("client_ed25519")); }
    // The line for a known-hosts file that names the server's current host key.
    QString KnownHostsLine() const;
    // The sshd processes serving connections now (the server's living child processes).
    int SessionCount() const;
    // Waits up to `milliseconds` for every connection to the server to end; whether they ended.
    bool WaitForNoSession(int milliseconds) const;
    // sshd's own log (its standard error) of every start so far.
    QString Log() const;

private:
    void MakeHostKey();

    TTempFolder FFolder;
    std::unique_ptr<QProcess> FProcess;
    QString FLog; // what went wrong before sshd ran
    QString FLogFile;
    int FStarts = 0;
    int FPort = 0;
    int FHostKeys = 0;
};
