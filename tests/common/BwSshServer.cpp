/*
 * Runs a private sshd for tests. The constructor uses ssh-keygen to make an ed25519 host key and a
 * client key in the temporary folder, and copies the client's public key into authorized_keys.
 * Start writes an sshd_config there, launches sshd in the foreground with its standard error in a
 * numbered log file, and polls that log until the listening line appears. Stop ends the listener,
 * then sends SIGTERM to the per-connection children it found under /proc beforehand. FHostKeys
 * numbers the host key files and FStarts numbers the logs, which Log joins after the errors
 * gathered in FLog.
 */
#include "common/BwSshServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {
// Both programs are started by these fixed paths, not looked up in PATH, and Availability reports
// NotInstalled when either is not an executable file.
const QString kSshd = QStringLiteral("/usr/sbin/sshd");
const QString kKeygen = QStringLiteral("/usr/bin/ssh-keygen");
// sshd's privilege separation directory on Debian; sshd refuses to start without it ("Missing
// privilege separation directory: /run/sshd"), and /run is emptied at every boot.
const QString kPrivilegeSeparationDir = QStringLiteral("/run/sshd");

// A missing path or a folder gives false.
bool IsExecutable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Makes a key pair without a passphrase at `file` and `file`.pub; empty text on success.
QString MakeKey(const QString& file) {
    // ssh-keygen asks before overwriting an existing key and nothing here answers it, so both
    // halves of any earlier pair are removed first.
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".pub"));
    QProcess keygen;
    // -N and -C each take an empty argument, so there is no passphrase and no comment, and the
    // .pub line is only type and key, which KnownHostsLine splits on blanks.
    keygen.start(kKeygen,
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                  QString(), QStringLiteral("-C"), QString(), QStringLiteral("-f"), file});
    // A timeout, a crash and a non-zero exit all count as failure; callers only add the returned
    // text to FLog and carry on.
    if (!keygen.waitForFinished(30000) || keygen.exitStatus() != QProcess::NormalExit ||
        keygen.exitCode() != 0)
        return QStringLiteral("ssh-keygen failed: ") + QString::fromLocal8Bit(keygen.readAllStandardError());
    return {};
}

// Binding to port 0 makes the kernel pick a free loopback port, which is read back and the socket
// closed; 0 when socket, bind or getsockname fails.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// The living child processes of `parent`, from /proc.
std::vector<qint64> Children(qint64 parent) {
    // Every numeric folder of /proc is one process; folders that vanish or cannot be opened during
    // the scan are skipped.
    std::vector<qint64> result;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        // After the last ')' comes one blank, so for "123 (sshd) S 100 ..." mid(close + 2) starts
        // at "S", and field 1 is the parent pid 100.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        // A zombie has ended and only waits to be reaped, so it is not a living session.
        if (fields.size() < 2 || fields[0] == "Z")
            continue;
        if (fields[1].toLongLong() == parent)
            result.push_back(pid);
    }
    return result;
}
} // namespace

// The checks run in order and the first miss decides; a non-root run gets NotRoot, and so a skip,
// even when the password file is missing too.
TSshServer::TAvailability TSshServer::Availability(QString& reason) {
    if (!IsExecutable(kSshd) || !IsExecutable(kKeygen)) {
        reason =
            QStringLiteral("OpenSSH's server is not installed (%1): run scripts/install-deps").arg(kSshd);
        return TAvailability::NotInstalled;
    }
    if (!::getpwnam(UserName)) {
        reason = QStringLiteral("the test account \"%1\" does not exist: run scripts/install-deps")
                     .arg(QLatin1String(UserName));
        return TAvailability::NotInstalled;
    }
    if (::geteuid() != 0) {
        reason = QStringLiteral("sshd logs on as the test account only when the tests run as root");
        return TAvailability::NotRoot;
    }
    if (!QFileInfo(QLatin1String(PasswordFile)).isReadable()) {
        reason = QStringLiteral("the test account's password file %1 is missing: run scripts/install-deps")
                     .arg(QLatin1String(PasswordFile));
        return TAvailability::NotInstalled;
    }
    reason.clear();
    return TAvailability::Available;
}

// Keys are made here so that ClientKeyFile and KnownHostsLine work before Start; a constructor
// returns no text, so failures only show up through Log.
TSshServer::TSshServer() {
    MakeHostKey();
    const QString error = MakeKey(ClientKeyFile());
    if (!error.isEmpty())
        FLog += error;
    // sshd reads the authorized keys as the account that logs on.
    const QString authorized = FFolder.File(QStringLiteral("authorized_keys"));
    QFile::copy(ClientKeyFile() + QStringLiteral(".pub"), authorized);
    QFile::setPermissions(authorized,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Group and others get execute without read, so the test account can open authorized_keys by
    // its full path but cannot list the folder.
    QFile::setPermissions(FFolder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
}

TSshServer::~TSshServer() {
    Stop();
}

// Each call writes a new pair, host_ed25519_1, _2 and so on. KnownHostsLine names the newest key
// at once, while a running sshd keeps presenting the old one until the next Start.
void TSshServer::MakeHostKey() {
    ++FHostKeys;
    const QString error = MakeKey(FFolder.File(QStringLiteral("host_ed25519_%1").arg(FHostKeys)));
    if (!error.isEmpty())
        FLog += error;
}

void TSshServer::ChangeHostKey() {
    MakeHostKey();
}

// Stop comes first so that a second Start replaces the running sshd. FPort is chosen only once, so
// a restart listens on the same port.
QString TSshServer::Start() {
    Stop();
    // A missing folder is made with mode 755; an existing one is left as it is.
    if (!QDir(kPrivilegeSeparationDir).exists()) {
        QDir().mkpath(kPrivilegeSeparationDir);
        QFile::setPermissions(kPrivilegeSeparationDir,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    if (FPort == 0)
        FPort = FreePort();
    const QString config = FFolder.File(QStringLiteral("sshd_config"));
    const QStringList lines = {
        QStringLiteral("Port %1").arg(FPort),
        QStringLiteral("ListenAddress 127.0.0.1"),
        QStringLiteral("HostKey ") + FFolder.File(QStringLiteral("host_ed25519_%1").arg(FHostKeys)),
        QStringLiteral("PidFile none"),
        QStringLiteral("AuthorizedKeysFile ") + FFolder.File(QStringLiteral("authorized_keys")),
        // The keys lie in a temporary folder below /tmp, which anyone may write to.
        QStringLiteral("StrictModes no"),
        QStringLiteral("UsePAM no"),
        QStringLiteral("PasswordAuthentication yes"),
        QStringLiteral("PermitEmptyPasswords no"),
        QStringLiteral("KbdInteractiveAuthentication no"),
        QStringLiteral("PubkeyAuthentication yes"),
        QStringLiteral("PermitRootLogin no"),
        QStringLiteral("AllowUsers %1").arg(QLatin1String(UserName)),
        QStringLiteral("AllowTcpForwarding local"),
        QStringLiteral("PermitOpen 127.0.0.1:*"),
        QStringLiteral("AllowAgentForwarding no"),
        QStringLiteral("X11Forwarding no"),
        QStringLiteral("PermitTTY no"),
        QStringLiteral("ForceCommand /usr/sbin/nologin"),
        QStringLiteral("LogLevel VERBOSE"),
    };
    WriteFileBytes(config, lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    FProcess = std::make_unique<QProcess>();
    // Each start logs to its own file, sshd_1.log, sshd_2.log and so on, so the wait below cannot
    // match the listening line of an earlier run.
    FLogFile = FFolder.File(QStringLiteral("sshd_%1.log").arg(++FStarts));
    FProcess->setStandardOutputFile(QProcess::nullDevice());
    FProcess->setStandardErrorFile(FLogFile);
    // -D keeps sshd in the foreground as QProcess's own child, and -e sends its log to standard
    // error, which goes to the file set above.
    FProcess->start(kSshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
    if (!FProcess->waitForStarted(10000))
        return QStringLiteral("sshd did not start: ") + FProcess->errorString();
    const QByteArray listening =
        QStringLiteral("Server listening on 127.0.0.1 port %1.").arg(FPort).toLatin1();
    const QDeadlineTimer deadline(10000);
    while (!ReadFileBytes(FLogFile).contains(listening)) {
        // If sshd exits early, the loop stops at once instead of waiting out the 10 s.
        if (FProcess->state() != QProcess::Running || deadline.hasExpired()) {
            Stop();
            return QStringLiteral("sshd did not start listening on port %1:\n").arg(FPort) + Log();
        }
        QThread::msleep(20);
    }
    return {};
}

void TSshServer::Stop() {
    if (!FProcess)
        return;
    // Children are listed while the listener still runs, since once it ends they are reparented
    // and no longer name it as parent.
    const qint64 listener = FProcess->processId();
    // Connections that are still open keep their own sshd processes, which outlive the listener.
    const std::vector<qint64> sessions = listener > 0 ? Children(listener) : std::vector<qint64>{};
    // SIGTERM first, then SIGKILL after 5 s; both waits are bounded, so Stop returns within about
    // 10 s.
    FProcess->terminate();
    if (!FProcess->waitForFinished(5000)) {
        FProcess->kill();
        FProcess->waitForFinished(5000);
    }
    // Only sessions listed before the stop get SIGTERM, and nothing waits for them to end.
    for (const qint64 pid : sessions)
        ::kill(pid_t(pid), SIGTERM);
    // With FProcess released, a second Stop and the one in the destructor return at once.
    FProcess.reset();
}

QString TSshServer::Password() const {
    // trimmed drops surrounding blanks and line breaks; a missing file gives an empty text.
    return QString::fromUtf8(ReadFileBytes(QLatin1String(PasswordFile))).trimmed();
}

QString TSshServer::KnownHostsLine() const {
    const QList<QByteArray> parts =
        ReadFileBytes(FFolder.File(QStringLiteral("host_ed25519_%1.pub").arg(FHostKeys)))
            .trimmed()
            .split(' ');
    if (parts.size() < 2)
        return {};
    return QStringLiteral("[127.0.0.1]:%1 %2 %3")
        .arg(FPort)
        .arg(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]));
}

int TSshServer::SessionCount() const {
    if (!FProcess || FProcess->processId() <= 0)
        return 0;
    return int(Children(FProcess->processId()).size());
}

// Rechecks every 50 ms; with 0 milliseconds and a session still open it checks once and returns
// false.
bool TSshServer::WaitForNoSession(int milliseconds) const {
    const QDeadlineTimer deadline(milliseconds);
    while (SessionCount() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString TSshServer::Log() const {
    // FLog comes first, then each start's log in order; a missing log file reads as empty.
    QString log = FLog;
    for (int start = 1; start <= FStarts; ++start)
        log += QString::fromLocal8Bit(ReadFileBytes(FFolder.File(QStringLiteral("sshd_%1.log").arg(start))));
    return log;
}
