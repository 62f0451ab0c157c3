#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One message unit the client sent to the server: a TDS packet (8-byte header, then its data).
struct TTdsPacket {
    // TDS packet types a test asks for.
    static constexpr unsigned char SqlBatch = 0x01;
    static constexpr unsigned char Rpc = 0x03;
    static constexpr unsigned char TransactionManager = 0x0E;
    // Transaction manager requests.
    static constexpr int CommitRequest = 7;

    unsigned char Type = 0;
    // Whether this packet ends its message.
    bool Last = false;
    // The packet's data after the header.
    QByteArray Data;

    // The transaction manager request of a TransactionManager packet (7 for a commit), else -1.
    int TransactionRequest() const;
    // Whether the packet's data holds `text` as UTF-16 (how TDS sends statement texts), any case.
    bool Mentions(const QString& text) const;
};

// A TCP relay of the test process between the program and a database server: it listens on a free
// loopback port and forwards every connection made to it to `host`:`port`, on a thread of its own,
// as the network between them would. It reads what clients send as TDS packets, so that a test can
// break the connection at a chosen point of the conversation, as a broken network does: both sides
// are closed, nothing more passes.
class TTdsRelay {
public:
    enum class TCut {
        // The packet goes on to the server.
        None,
        // The connection breaks before the packet reaches the server.
        Before,
        // The packet reaches the server; the connection breaks once the server has begun to answer,
        // before the answer reaches the client.
        AfterAnswer,
        // The packet reaches the server; the connection breaks in the middle of the answer, after
        // `SetAnswerBytes` bytes of it reached the client.
        InAnswer,
    };
    // Asked for every packet a client sends, in order, on the relay's thread.
    using TRule = std::function<TCut(const TTdsPacket& packet)>;

    TTdsRelay(const QString& host, int port);
    // Stops the thread and closes every connection.
    ~TTdsRelay();
    TTdsRelay(const TTdsRelay&) = delete;
    TTdsRelay& operator=(const TTdsRelay&) = delete;

    // The loopback port clients connect to; 0 when the relay could not listen.
    int Port() const { return FPort; }
    void SetRule(TRule rule);
    // How much of the answer reaches the client before a `InAnswer` cut.
    void SetAnswerBytes(int bytes) { FAnswerBytes = bytes; }
    // Whether a rule has broken a connection.
    bool HasCut() const { return FCut.load(); }

private:
    struct TState;
    void Run();

    QString FHost;
    int FTargetPort = 0;
    int FPort = 0;
    int FListener = -1;
    std::mutex FRuleLock;
    TRule FRule;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FCut{false};
    std::atomic<int> FAnswerBytes{0};
    std::thread FThread;
};

// A rule that breaks the connection (`how`) at the first packet for which `at` holds; `at` sees each
// packet with the number of commit requests sent before it (over all connections).
TTdsRelay::TRule CutWhen(std::function<bool(const TTdsPacket& packet, int commits)> at, TTdsRelay::TCut how);
