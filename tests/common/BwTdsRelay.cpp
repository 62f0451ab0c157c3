/*
 * Relays TCP between clients and one database server on a thread of its own. Run polls the
 * listener and both sockets of each pair with a 50 ms timeout and passes server bytes straight to
 * the client. It cuts client bytes into TDS packets by their header length, so that the rule set
 * with SetRule can break a connection before a packet, once the answer starts, or partway through
 * it. The rule runs under FRuleLock on the relay thread, while FStop, FCut and FAnswerBytes are
 * atomics shared with the test thread.
 */
#include "common/BwTdsRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {
// `port` is written only on success; on failure -1 is returned and `port` keeps its value.
int Listen(int& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        return -1;
    }
    port = ntohs(address.sin_port);
    return s;
}

// inet_pton does no name lookup, so `host` must be a dotted IPv4 address; otherwise each accepted
// client is closed at once.
int ConnectTo(const QString& host, int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

// send may take only part of the buffer, so this loops; MSG_NOSIGNAL turns a write to a closed
// peer into an error instead of a SIGPIPE that would end the test process.
bool SendAll(int s, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::send(s, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Low byte first: 16 00 00 00 gives 22. Reading past the end gives 0.
quint32 LittleEndian32(const QByteArray& data, qsizetype at) {
    if (at + 4 > data.size())
        return 0;
    return quint32(uchar(data[at])) | (quint32(uchar(data[at + 1])) << 8) |
           (quint32(uchar(data[at + 2])) << 16) | (quint32(uchar(data[at + 3])) << 24);
}
} // namespace

// If the first four bytes are 16 00 00 00, the request is read at offsets 22 and 23, low byte
// first, and 07 00 there gives CommitRequest. A length that points past the data gives -1.
int TTdsPacket::TransactionRequest() const {
    if (Type != TransactionManager)
        return -1;
    // The request follows the ALL_HEADERS block, whose first four bytes give its length.
    const qsizetype at = qsizetype(LittleEndian32(Data, 0));
    if (at + 2 > Data.size())
        return -1;
    return int(uchar(Data[at])) | (int(uchar(Data[at + 1])) << 8);
}

// UTF-16 text may begin at an even or an odd byte of the data, so it is decoded from byte 0 and
// from byte 1, each time cut to an even length. For 7 bytes, both decodings take 6.
bool TTdsPacket::Mentions(const QString& text) const {
    const QString needle = text.toLower();
    for (int offset = 0; offset < 2; ++offset) {
        const QByteArray part = Data.mid(offset, (Data.size() - offset) & ~qsizetype(1));
        const QString decoded =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(part.constData()), part.size() / 2);
        if (decoded.toLower().contains(needle))
            return true;
    }
    return false;
}

struct TTdsRelay::TState {
    struct TPair {
        int Client = -1;
        int Server = -1;
        QByteArray Pending; // client bytes not yet a whole packet
        // Set by an AfterAnswer cut: the next server data closes the pair and passes nothing on.
        bool CutOnAnswer = false;
        qint64 AnswerLeft = -1; // bytes of the answer still passed on before the cut, -1: no cut
        bool Raw = false;       // the client's bytes are no TDS packets: passed on as they come
    };
    std::vector<TPair> Pairs;
};

// A failed Listen leaves FPort 0 and starts no thread, so the destructor has nothing to join or
// close.
TTdsRelay::TTdsRelay(const QString& host, int port) : FHost(host), FTargetPort(port) {
    FListener = Listen(FPort);
    if (FListener < 0) {
        FPort = 0;
        return;
    }
    FThread = std::thread([this] { Run(); });
}

// Run sees FStop within one 50 ms poll; the listener is closed only after the thread can no longer
// poll it.
TTdsRelay::~TTdsRelay() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    if (FListener >= 0)
        ::close(FListener);
}

// The relay thread calls the rule under the same lock, so a new rule applies from the next packet
// on.
void TTdsRelay::SetRule(TRule rule) {
    std::lock_guard<std::mutex> lock(FRuleLock);
    FRule = std::move(rule);
}

void TTdsRelay::Run() {
    TState state;
    std::vector<char> buffer(65536);
    const auto close = [&state](size_t k) {
        TState::TPair& pair = state.Pairs[k];
        ::shutdown(pair.Client, SHUT_RDWR);
        ::shutdown(pair.Server, SHUT_RDWR);
        ::close(pair.Client);
        ::close(pair.Server);
        pair.Client = pair.Server = -1;
    };
    while (!FStop) {
        // The poll set is rebuilt each pass: the listener at 0, then pair k's client at 1+2k and
        // its server at 2+2k.
        std::vector<pollfd> fds;
        fds.push_back({FListener, POLLIN, 0});
        for (const TState::TPair& pair : state.Pairs) {
            fds.push_back({pair.Client, POLLIN, 0});
            fds.push_back({pair.Server, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
            continue;
        // Only pairs present at poll time are visited, and new pairs are added after the pass, so
        // indexes stay in step with fds.
        const size_t polled = state.Pairs.size();
        for (size_t k = 0; k < polled; ++k) {
            TState::TPair& pair = state.Pairs[k];
            const short fromClient = fds[1 + 2 * k].revents;
            const short fromServer = fds[2 + 2 * k].revents;
            // HUP and ERR count as readable, so a closed server shows as a recv of 0 or less and
            // closes the pair.
            if (pair.Client >= 0 && fromServer & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(pair.Server, buffer.data(), buffer.size(), 0);
                if (pair.CutOnAnswer) {
                    FCut = true;
                    close(k);
                    continue;
                }
                // With FAnswerBytes 100, a 60-byte read passes 60 and leaves 40; the next read
                // passes at most 40, and at 0 the pair closes.
                const ssize_t passed =
                    pair.AnswerLeft >= 0 ? std::min<ssize_t>(n, ssize_t(pair.AnswerLeft)) : n;
                if (n <= 0 || !SendAll(pair.Client, buffer.data(), passed)) {
                    close(k);
                    continue;
                }
                if (pair.AnswerLeft >= 0) {
                    pair.AnswerLeft -= passed;
                    if (pair.AnswerLeft == 0) {
                        FCut = true;
                        close(k);
                        continue;
                    }
                }
            }
            if (pair.Client >= 0 && fromClient & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(pair.Client, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    close(k);
                    continue;
                }
                if (pair.Raw) {
                    if (!SendAll(pair.Server, buffer.data(), n))
                        close(k);
                    continue;
                }
                pair.Pending.append(buffer.data(), n);
                // Header bytes 2 and 3 give the packet length big-endian, header included: 00 2C
                // is 44, so 36 data bytes. A partial packet waits in Pending.
                while (pair.Client >= 0 && pair.Pending.size() >= 8) {
                    const int length = (int(uchar(pair.Pending[2])) << 8) | int(uchar(pair.Pending[3]));
                    // A length under the 8-byte header cannot be a TDS packet, so the pair passes
                    // all later bytes on unread.
                    if (length < 8) {
                        pair.Raw = true;
                        if (!SendAll(pair.Server, pair.Pending.constData(), pair.Pending.size()))
                            close(k);
                        pair.Pending.clear();
                        break;
                    }
                    if (pair.Pending.size() < length)
                        break;
                    TTdsPacket packet;
                    packet.Type = uchar(pair.Pending[0]);
                    packet.Last = (uchar(pair.Pending[1]) & 0x01) != 0;
                    packet.Data = pair.Pending.mid(8, length - 8);
                    TCut cut = TCut::None;
                    {
                        std::lock_guard<std::mutex> lock(FRuleLock);
                        if (FRule)
                            cut = FRule(packet);
                    }
                    if (cut == TCut::Before) {
                        FCut = true;
                        close(k);
                        break;
                    }
                    // The packet goes on unchanged, header included, and the answer settings below
                    // are set only after it, so they govern the answer to this packet.
                    if (!SendAll(pair.Server, pair.Pending.constData(), length)) {
                        close(k);
                        break;
                    }
                    pair.Pending.remove(0, length);
                    if (cut == TCut::AfterAnswer)
                        pair.CutOnAnswer = true;
                    if (cut == TCut::InAnswer)
                        pair.AnswerLeft = FAnswerBytes.load();
                }
            }
        }
        // Closed pairs are dropped only here, after every index into fds has been used.
        std::erase_if(state.Pairs, [](const TState::TPair& pair) { return pair.Client < 0; });
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(FListener, nullptr, nullptr);
            if (client >= 0) {
                const int server = ConnectTo(FHost, FTargetPort);
                // If the target refuses, the client is closed and no cut is recorded.
                if (server < 0) {
                    ::close(client);
                } else {
                    const int one = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    state.Pairs.push_back({client, server, {}, false, -1, false});
                }
            }
        }
    }
    for (size_t k = 0; k < state.Pairs.size(); ++k)
        close(k);
}

// The counters sit in shared_ptrs so that every copy of the rule shares them across all
// connections. The rule fires at most once, and the packet that triggers it is not counted as a
// commit.
TTdsRelay::TRule CutWhen(std::function<bool(const TTdsPacket& packet, int commits)> at, TTdsRelay::TCut how) {
    auto commits = std::make_shared<int>(0);
    auto done = std::make_shared<bool>(false);
    return [at = std::move(at), how, commits, done](const TTdsPacket& packet) {
        if (*done)
            return TTdsRelay::TCut::None;
        if (at(packet, *commits)) {
            *done = true;
            return how;
        }
        if (packet.TransactionRequest() == TTdsPacket::CommitRequest)
            ++*commits;
        return TTdsRelay::TCut::None;
    };
}
