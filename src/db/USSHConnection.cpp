/*
 * Opens an SSH session with libssh, checks the server's host key against the program's own
 * known-hosts store, and logs on by password or by key. It then binds a loopback listening port
 * and forwards traffic from it to the database. OpenTunnel builds all of this in a local TState
 * and moves it into FState only after every step has succeeded, then starts a thread that runs
 * Forward. Forward accepts local connections, opens one forwarding channel for each, and copies
 * bytes both ways until either side ends. Disconnect must join that thread before it frees the
 * channels, sockets and session, because Forward uses FState without a lock.
 */
#include "db/USSHConnection.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "log/ULog.h"
#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"

#include <libssh/libssh.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using TSocketHandle = SOCKET;
constexpr TSocketHandle kNoSocket = INVALID_SOCKET;
#define BW_POLL WSAPoll
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using TSocketHandle = int;
constexpr TSocketHandle kNoSocket = -1;
#define BW_POLL ::poll
#endif

namespace {
// Closing kNoSocket does nothing, so callers need not check whether a handle was ever opened.
void CloseHandle(TSocketHandle s) {
    if (s == kNoSocket)
        return;
#ifdef _WIN32
    closesocket(s);
#else
    ::close(s);
#endif
}

// The size in bits of a server key: fixed by the type for elliptic curves, the modulus of RSA keys read
// from the key's public blob (string "ssh-rsa", mpint e, mpint n).
int KeyBits(ssh_key key) {
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519:
        return 256;
    case SSH_KEYTYPE_ECDSA_P256:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
        return 521;
    default:
        break;
    }
    // RSA keys and any key type not listed above are measured from the exported public blob; a
    // result of 0 means the size could not be read.
    char* base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || !base64)
        return 0;
    const QByteArray blob = QByteArray::fromBase64(QByteArray(base64));
    ssh_string_free_char(base64);
    qsizetype at = 0;
    // Reads one SSH wire field: a 4-byte big-endian length, then that many bytes. A length that
    // runs past the blob yields a shorter or empty part rather than reading beyond it.
    const auto next = [&blob, &at]() -> QByteArray {
        if (at + 4 > blob.size())
            return {};
        const quint32 n = (quint32(uchar(blob[at])) << 24) | (quint32(uchar(blob[at + 1])) << 16) |
                          (quint32(uchar(blob[at + 2])) << 8) | quint32(uchar(blob[at + 3]));
        at += 4;
        const QByteArray part = blob.mid(at, qsizetype(n));
        at += qsizetype(n);
        return part;
    };
    if (next() != QByteArray("ssh-rsa"))
        return 0;
    next(); // e
    QByteArray modulus = next();
    // An mpint carries a leading zero byte when its top bit is set, so zero bytes are dropped
    // before counting.
    while (!modulus.isEmpty() && modulus.front() == '\0')
        modulus.remove(0, 1);
    if (modulus.isEmpty())
        return 0;
    // Each whole byte below the top one counts 8 bits, and the top byte adds its significant bits.
    // A 256-byte modulus whose top byte is 0xC5 gives 255 * 8 + 8 = 2048.
    int bits = int(modulus.size() - 1) * 8;
    for (uchar top = uchar(modulus.front()); top; top >>= 1)
        ++bits;
    return bits;
}

QString SshError(ssh_session session) { return QString::fromUtf8(ssh_get_error(session)); }

// The database driver sees only the tunnel's local end, so its own keep-alive cannot notice an SSH
// server that went away silently: the SSH connection gets one of its own, as the SQL Server driver
// sets it (probes after 40 s of silence, then every 2 s), and a broken SSH connection closes the
// tunnel's local connections, which the driver then sees at once.
void KeepAlive(TSocketHandle s) {
    if (s == kNoSocket)
        return;
    // Failures of setsockopt are ignored. Where TCP_KEEPIDLE and TCP_KEEPINTVL are not defined,
    // only SO_KEEPALIVE is set and the system's own timings apply.
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
#if defined(TCP_KEEPIDLE) && defined(TCP_KEEPINTVL)
    int idle = 40;
    int interval = 2;
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, reinterpret_cast<const char*>(&idle), sizeof idle);
    ::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, reinterpret_cast<const char*>(&interval), sizeof interval);
#endif
}
} // namespace

// Holds everything the forwarding thread works on: the session, the listening socket and one pair
// per accepted local connection. While the thread runs, only Forward touches it.
struct TSSHConnection::TState {
    ssh_session Session = nullptr;
    TSocketHandle Listener = kNoSocket;
    // A local client socket and the SSH channel whose data it exchanges; the two are always closed
    // together.
    struct TPair {
        TSocketHandle Client = kNoSocket;
        ssh_channel Channel = nullptr;
    };
    std::vector<TPair> Pairs;
};

QStringList TSSHConnection::KeyFileNames() {
    return {QStringLiteral("id_ed25519"), QStringLiteral("id_ecdsa"), QStringLiteral("id_rsa")};
}

// Key files are tried in KeyFileNames order, and missing or unreadable ones are skipped. A denial
// moves on to the next key, while SSH_AUTH_ERROR ends the attempt at once with false. After the
// files, libssh's automatic public-key logon tries the agent and the default keys.
bool TSSHConnection::LogOnWithKey(ssh_session session, const QString& folder) {
    for (const QString& name : KeyFileNames()) {
        const QString file = QDir(folder).filePath(name);
        if (!QFileInfo::exists(file))
            continue;
        ssh_key key = nullptr;
        if (ssh_pki_import_privkey_file(QFile::encodeName(file).constData(), nullptr, nullptr, nullptr, &key) != SSH_OK) {
            TLog::Global().Debug(QStringLiteral("TSSHConnection: the key file \"%1\" cannot be read (a key with a "
                                                "passphrase is not supported).")
                                     .arg(file));
            continue;
        }
        // The key is freed right after the attempt, whether or not it was accepted.
        const int auth = ssh_userauth_publickey(session, nullptr, key);
        ssh_key_free(key);
        if (auth == SSH_AUTH_SUCCESS)
            return true;
        if (auth == SSH_AUTH_ERROR)
            return false;
    }
    return ssh_userauth_publickey_auto(session, nullptr, nullptr) == SSH_AUTH_SUCCESS;
}

TSSHConnection::TSSHConnection() = default;

// Stops the forwarding thread and frees the session, so no thread outlives the object.
TSSHConnection::~TSSHConnection() { Disconnect(); }

QString TSSHConnection::KnownHostsFile() {
    // The store sits directly in the product's data folder, and the key files are looked for
    // beside it.
    return TSpecialFolders::DataFolder(UAppConstants::ProductName) + QStringLiteral("known_hosts");
}

long long TSSHConnection::ListenOnFreePort(int start, int& port) {
#ifdef _WIN32
    // Winsock is started once per process, on the first call; the static's initializer runs only
    // once, even with concurrent callers.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    Q_UNUSED(started);
#endif
    // A start of 4217 tries ports 4217 to 4236. A start near 65535 tries fewer ports, because the
    // loop never goes above 65535.
    for (int candidate = start; candidate < start + LocalPortTries && candidate <= 65535; ++candidate) {
        TSocketHandle s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (s == kNoSocket)
            continue;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(candidate));
        // Only the loopback address is bound, so the tunnel can be reached from this machine
        // alone.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(s, 8) == 0) {
            port = candidate;
            return static_cast<long long>(s);
        }
        CloseHandle(s);
    }
    throw Exception(QStringLiteral("Can not use SSH tunneling: bind listen port error."));
}

void TSSHConnection::CloseSocket(long long socket) { CloseHandle(static_cast<TSocketHandle>(socket)); }

void TSSHConnection::OpenTunnel() {
    // Any previous tunnel is shut down first, so calling this again replaces it.
    Disconnect();
    auto state = std::make_unique<TState>();
    // Frees the session built so far and throws. The local state is discarded by its unique_ptr,
    // so FState stays null after any failure.
    const auto fail = [&state](const QString& message) {
        if (state->Session) {
            ssh_disconnect(state->Session);
            ssh_free(state->Session);
            state->Session = nullptr;
        }
        throw Exception(message);
    };
    const QString knownHosts = KnownHostsFile(); // raises "Cannot create ..." for a data folder it cannot make
    state->Session = ssh_new();
    if (!state->Session)
        throw Exception(QStringLiteral("The SSH client could not be created."));
    const QByteArray host = Host.toUtf8();
    const QByteArray user = UserName.toUtf8();
    const QByteArray hostsFile = knownHosts.toLocal8Bit();
    // A port of zero or less means the standard SSH port 22. libssh's timeout option is given in
    // seconds.
    const unsigned int port = unsigned(Port > 0 ? Port : 22);
    const long timeout = 15;
    ssh_options_set(state->Session, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(state->Session, SSH_OPTIONS_PORT, &port);
    ssh_options_set(state->Session, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(state->Session, SSH_OPTIONS_KNOWNHOSTS, hostsFile.constData());
    ssh_options_set(state->Session, SSH_OPTIONS_TIMEOUT, &timeout);
    // Only the program's own store counts: the system's known-hosts file is not consulted.
    ssh_options_set(state->Session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, hostsFile.constData());
    if (ssh_connect(state->Session) != SSH_OK)
        fail(QStringLiteral("Can not connect to SSH server %1:%2: %3").arg(Host).arg(port).arg(SshError(state->Session)));
    // The session's socket exists only after ssh_connect, so the keep-alive is set here.
    KeepAlive(static_cast<TSocketHandle>(ssh_get_fd(state->Session)));

    switch (ssh_session_is_known_server(state->Session)) {
    case SSH_KNOWN_HOSTS_OK:
        break;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        fail(QStringLiteral("The host key of SSH server %1 differs from the key stored for it in \"%2\". "
                            "The connection is refused; remove the old key from that file only when the "
                            "server's key was changed on purpose.")
                 .arg(Host, knownHosts));
        break;
    case SSH_KNOWN_HOSTS_UNKNOWN:
    // NOT_FOUND is reported when the store file does not exist yet. Both cases ask the user and
    // then write the accepted key to the store.
    case SSH_KNOWN_HOSTS_NOT_FOUND: {
        ssh_key key = nullptr;
        if (ssh_get_server_publickey(state->Session, &key) != SSH_OK)
            fail(QStringLiteral("The SSH server %1 sent no host key.").arg(Host));
        unsigned char* hash = nullptr;
        size_t hashLength = 0;
        QString fingerprint;
        // When the hash cannot be computed, the fingerprint stays empty and the question is still
        // asked.
        if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == SSH_OK) {
            char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
            fingerprint = QString::fromLatin1(text);
            ssh_string_free_char(text);
            ssh_clean_pubkey_hash(&hash);
        }
        const int bits = KeyBits(key);
        ssh_key_free(key);
        const QString question = QStringLiteral("The authenticity of server can not be verified.\r\n"
                                                "Fingerprint for the key received from server: ") +
                                 fingerprint + QStringLiteral(".\r\nKey length: ") + QString::number(bits) +
                                 QStringLiteral(" bits.\r\nAre you sure you want to continue connecting?");
        if (!TUserPrompt::Confirm(question))
            fail(QStringLiteral("The host key of SSH server %1 is not known (fingerprint %2) and was not accepted. "
                                "Connect once from the windowed program to confirm it, or add the server's key "
                                "to \"%3\".")
                     .arg(Host, fingerprint, knownHosts));
        if (ssh_session_update_known_hosts(state->Session) != SSH_OK)
            fail(QStringLiteral("The host key of SSH server %1 could not be stored in \"%2\": %3")
                     .arg(Host, knownHosts, SshError(state->Session)));
        break;
    }
    default:
        fail(QStringLiteral("The host key of SSH server %1 could not be checked: %2").arg(Host, SshError(state->Session)));
    }

    // The kind "PublicKey", or the kind "Password" with an empty password, logs on with a key; any
    // other kind is refused. Kinds are compared without regard to case.
    const bool byKey = AuthenticationKind.compare(QStringLiteral("PublicKey"), Qt::CaseInsensitive) == 0 ||
                       (AuthenticationKind.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 && Password.isEmpty());
    if (!byKey && AuthenticationKind.compare(QStringLiteral("Password"), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("SSH authentication kind %1 is not supported.").arg(AuthenticationKind));
    if (byKey) {
        // Key files are looked for in the folder that holds known_hosts.
        if (!LogOnWithKey(state->Session, QFileInfo(knownHosts).absolutePath()))
            fail(QStringLiteral("SSH logon of %1 at %2 failed: no key was accepted (tried: the files %3 in \"%4\", "
                                "then the SSH agent and the user's own SSH keys). %5")
                     .arg(UserName, Host, KeyFileNames().join(QStringLiteral(", ")),
                          QDir::toNativeSeparators(QFileInfo(knownHosts).absolutePath()), SshError(state->Session)));
    } else {
        QByteArray password = Password.toUtf8();
        const int auth = ssh_userauth_password(state->Session, nullptr, password.constData());
        // The UTF-8 copy of the password is overwritten once the logon call has returned.
        password.fill('\0');
        if (auth != SSH_AUTH_SUCCESS)
            fail(QStringLiteral("SSH logon of %1 at %2 failed: %3").arg(UserName, Host, SshError(state->Session)));
    }

    // ListenOnFreePort's exception is passed on through fail, so the session built so far is also
    // disconnected and freed.
    int localPort = LocalPort;
    try {
        state->Listener = static_cast<TSocketHandle>(ListenOnFreePort(LocalPort, localPort));
    } catch (const Exception& e) {
        fail(e.Message());
    }
    LocalPort = localPort;
    // The state is published and FStop cleared before the thread starts, because Forward reads
    // both from its first line.
    FState = std::move(state);
    FStop = false;
    FRunning = true;
    FThread = std::thread([this] { Forward(); });
    TLog::Global().Debug(QStringLiteral("TSSHConnection.OpenTunnel: 127.0.0.1:%1 -> %2:%3 through %2:%4")
                             .arg(LocalPort)
                             .arg(Host)
                             .arg(DestPort)
                             .arg(port));
}

// Runs on the tunnel's own thread until FStop is set. Each round polls the listener, the SSH
// session's socket and every client socket for up to 100 ms, so a stop is noticed within about
// that time plus one round.
void TSSHConnection::Forward() {
    TState& s = *FState;
    const QByteArray destination = Host.toUtf8();
    std::vector<char> buffer(32768);
    while (!FStop) {
        std::vector<pollfd> fds;
        fds.push_back({s.Listener, POLLIN, 0});
        // The session socket is polled so that data arriving from the server wakes the loop; the
        // channels themselves are read in every round regardless.
        fds.push_back({static_cast<TSocketHandle>(ssh_get_fd(s.Session)), POLLIN, 0});
        for (const auto& pair : s.Pairs)
            fds.push_back({pair.Client, POLLIN, 0});
        // A failing poll only starts the next round, where the stop flag is checked again.
        if (BW_POLL(fds.data(), static_cast<decltype(fds.size())>(fds.size()), 100) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const TSocketHandle client = ::accept(s.Listener, nullptr, nullptr);
            if (client != kNoSocket) {
                ssh_channel channel = ssh_channel_new(s.Session);
                if (channel && ssh_channel_open_forward(channel, destination.constData(), DestPort, "127.0.0.1", LocalPort) == SSH_OK) {
                    s.Pairs.push_back({client, channel});
                } else {
                    TLog::Global().Error(QStringLiteral("SSH forwarding to %1:%2 failed: %3").arg(Host).arg(DestPort).arg(SshError(s.Session)));
                    if (channel)
                        ssh_channel_free(channel);
                    CloseHandle(client);
                }
            }
        }
        // Pairs accepted in this round come after the ones that were polled.
        const size_t polled = fds.size() - 2;
        std::vector<size_t> finished;
        for (size_t k = 0; k < s.Pairs.size(); ++k) {
            TState::TPair& pair = s.Pairs[k];
            bool closed = false;
            // Only pairs that were polled have a slot in fds, at index k + 2. A hang-up or an
            // error also leads to recv, and its result of 0 or less closes the pair.
            if (k < polled && (fds[k + 2].revents & (POLLIN | POLLHUP | POLLERR))) {
                const auto n = ::recv(pair.Client, buffer.data(), int(buffer.size()), 0);
                if (n <= 0 || ssh_channel_write(pair.Channel, buffer.data(), uint32_t(n)) == SSH_ERROR)
                    closed = true;
            }
            // All data waiting on the channel is drained without blocking, and each chunk is sent
            // to the client in full, looping over partial sends. A read of 0 ends the draining; it
            // closes the pair only when the channel has reached end of file or is closed.
            while (!closed) {
                const int n = ssh_channel_read_nonblocking(pair.Channel, buffer.data(), uint32_t(buffer.size()), 0);
                if (n == SSH_ERROR) {
                    closed = true;
                } else if (n > 0) {
                    for (int sent = 0; sent < n && !closed;) {
                        const auto k2 = ::send(pair.Client, buffer.data() + sent, n - sent, 0);
                        if (k2 <= 0)
                            closed = true;
                        else
                            sent += int(k2);
                    }
                } else {
                    if (ssh_channel_is_eof(pair.Channel) || ssh_channel_is_closed(pair.Channel))
                        closed = true;
                    break;
                }
            }
            if (closed)
                finished.push_back(k);
        }
        // Indexes are erased from the highest down, so those still to be erased keep pointing at
        // the same pairs.
        for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
            TState::TPair& pair = s.Pairs[*it];
            ssh_channel_close(pair.Channel);
            ssh_channel_free(pair.Channel);
            CloseHandle(pair.Client);
            s.Pairs.erase(s.Pairs.begin() + qsizetype(*it));
        }
    }
}

void TSSHConnection::Disconnect() {
    // The thread is joined before anything in FState is freed, because Forward uses FState without
    // a lock.
    if (FThread.joinable()) {
        FStop = true;
        FThread.join();
    }
    FRunning = false;
    if (!FState)
        return;
    // Closing each accepted client socket also ends the database driver's connection that came in
    // through it.
    for (auto& pair : FState->Pairs) {
        ssh_channel_close(pair.Channel);
        ssh_channel_free(pair.Channel);
        CloseHandle(pair.Client);
    }
    FState->Pairs.clear();
    CloseHandle(FState->Listener);
    if (FState->Session) {
        ssh_disconnect(FState->Session);
        ssh_free(FState->Session);
    }
    FState.reset();
}
