#pragma once

#include <QString>
#include <memory>

class TConvertSession;
class TDBConvertObjectFactory;
class TDBObjectFactory;
class TGridDataConverter;

// One pair of connections of a run that copies several items of a many-tables session at once, with
// a copy of the session and a row converter of its own, so that the items it copies share nothing
// with those of the other pairs but the run's record of bad files and the loggers.
//
// The first worker of a run copies over the run's own connections; the pair of every other logs on as
// the run's databases did: each new connection takes the settings of the run's connection on its side
// (server, port, database, user, password, driver options); a connection that reaches its server
// through the session's SSH tunnel reaches it through the same tunnel, which forwards every
// connection made to its local port.
//
// Made and released on the run's thread; `Open` and the copying run on one other thread, inside a
// `TScope`.
class TItemWorker {
public:
    // An empty session of `session`'s kind, to become its copy.
    explicit TItemWorker(const TConvertSession& session);
    ~TItemWorker();
    TItemWorker(const TItemWorker&) = delete;
    TItemWorker& operator=(const TItemWorker&) = delete;

    // Logs the pair on like `sourceDB` and `targetDB` (one connection for both when they are one
    // database) and makes the session the copy of `session` (`TConvertSession::LoadRunFrom`, from
    // `writtenFile`, which `session` wrote). Raises the logon's or the copy's error. The calling
    // thread then works with the pair until `Open` returns; afterwards inside a `TScope`.
    // `logOn` false: the pair is `sourceDB` and `targetDB` themselves (the run's own connections, idle
    // on the run's thread while the pairs copy), which the worker neither logs on nor off.
    void Open(TDBObjectFactory& sourceDB, TDBObjectFactory& targetDB, const TConvertSession& session,
              const QString& writtenFile, bool logOn = true);
    bool IsOpen() const { return FOpen; }

    TConvertSession& Session() const { return *FSession; }
    TGridDataConverter& Converter() const { return *FConverter; }

    // While it lives, the calling thread works with the pair's databases (`USessionDatabases`, the
    // global stores) instead of the run's.
    class TScope {
    public:
        explicit TScope(TItemWorker& worker);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TDBObjectFactory* FSource;
        TDBObjectFactory* FTarget;
        TDBConvertObjectFactory* FSourceConvert;
        TDBConvertObjectFactory* FTargetConvert;
    };

private:
    // A new database object of `model`'s type, connected like it.
    static std::unique_ptr<TDBObjectFactory> LogonLike(TDBObjectFactory& model);

    std::unique_ptr<TDBObjectFactory> FOwnSourceDB;
    std::unique_ptr<TDBObjectFactory> FOwnTargetDB;
    // FOwnSourceDB, or the run's own; the target's too when the run has one database.
    TDBObjectFactory* FSourceDB = nullptr;
    TDBObjectFactory* FTargetDB = nullptr;
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> FTargetConvert;
    std::unique_ptr<TConvertSession> FSession;
    std::unique_ptr<TGridDataConverter> FConverter;
    bool FOpen = false;
};
