#pragma once

#include "core/UExceptions.h"
#include "core/UObjects.h"
#include "db/UUniError.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TUniDataSet;
class TUniProvider;

// Provider-specific options of connections and queries by name, compared without regard to case:
// a connection's "Authentication" ("auServer" or "auWindows") and "ForceCreateDatabase" ("True" lets
// a file database be created when missing), a query's "FetchAll".
class TUniSpecificOptions {
public:
    QString Values(const QString& name) const { return FValues.value(name.toLower()); }
    void SetValue(const QString& name, const QString& value) { FValues.insert(name.toLower(), value); }
    bool Contains(const QString& name) const { return FValues.contains(name.toLower()); }
    // Whether the option reads as true ("True", "1", "-1", "Yes", any case).
    bool IsTrue(const QString& name) const;
    void Clear() { FValues.clear(); }

private:
    QHash<QString, QString> FValues;
};

// A connection to one database through its ODBC driver. The provider name chooses the driver and the
// way the settings become a connection string ("SQL Server": Server, Port, Database, Username,
// Password and the "Authentication" option; "SQLite": Database is the file path). Settings changed
// while connected apply at the next `Connect`.
//
// Transactions: outside `StartTransaction` every statement commits by itself; `Commit` and `Rollback`
// end the transaction and return to that mode. Data sets opened on the connection register with it;
// `Disconnect` closes them.
class TUniConnection : public TComponent {
    BW_CLASS(TUniConnection)
public:
    explicit TUniConnection(TComponent* owner = nullptr);
    ~TUniConnection() override;
    TUniConnection(const TUniConnection&) = delete;
    TUniConnection& operator=(const TUniConnection&) = delete;

    QString ProviderName;
    // Kept for callers that switch it off; this layer never prompts.
    bool LoginPrompt = false;
    QString Server;
    int Port = 0; // 0 means the provider's default port
    QString Database;
    QString Username;
    QString Password;
    TUniSpecificOptions SpecificOptions;
    // Seconds to wait for the server at `Connect`.
    int LoginTimeout = 15;

    // Opens the connection; nothing happens when it is open. Raises `EUniError` with the driver's
    // message when the driver refuses, and the class registry's error for an unknown provider name.
    void Connect();
    // Rolls back an open transaction, closes every data set of the connection and disconnects.
    void Disconnect();
    bool Connected() const { return FHandle != nullptr; }
    // Whether the driver holds the open connection as broken (the server closed it, the network
    // failed): nothing more can be done on it. Asks the driver, not the server; false when not
    // connected or when the driver cannot tell.
    bool ConnectionDead() const;
    // When the connection is broken: `error`, of a statement that met the break, completed with the
    // driver's own records of the broken connection, its `ConnectionLost` true. A driver may report the
    // statement itself vaguely (FreeTDS: "Unknown error", state HY000, for a parameter array whose
    // sending failed) and keep the cause ("08S01" "Write to the server failed") on the connection.
    // Nothing when the connection is sound. Call it before anything else is asked of the connection:
    // every call on it clears those records.
    std::optional<EUniError> BrokenConnectionError(const EUniError& error) const;

    // The server's product name and dotted version ("Microsoft SQL Server 15.00.2000", "SQLite
    // 3.39.3"); empty when not connected.
    QString ServerVersion() const { return FServerVersion; }
    // The ODBC driver the connection was made with.
    QString DriverName() const { return FDriverName; }

    void StartTransaction();
    // Raises `EUniError` when the server refuses; when the connection broke while the commit was under
    // way, the error's `CommitOutcomeUnknown` is set.
    void Commit();
    void Rollback();
    bool InTransaction() const { return FInTransaction; }
    // Whether the server still holds the transaction that `StartTransaction` opened; false when none is
    // active here. Servers end a transaction by themselves after some errors (a deadlock victim, a
    // trigger that rolls back, a full disk): its work is undone while this connection still counts it
    // as open. Ask after a failed statement, then `RestartTransaction`. A server that begins the
    // transaction with its first statement (SQL Server) holds none before that statement, so the answer
    // is false then too, with nothing lost. Raises `EUniError` when the server cannot be asked.
    bool ServerTransactionActive();
    // Ends the current transaction by rolling it back, whatever state the server left it in (a rollback
    // the server refuses because it ended the transaction already is no error here), and starts a new
    // one.
    void RestartTransaction();

    // Runs one statement that returns no rows; returns the number of rows it affected (-1 when the
    // driver does not say).
    qint64 ExecSQL(const QString& sql);

    // Whether `error` (raised by a statement of this connection) means that a lock another connection
    // holds outlasted the lock wait ("LockTimeout" of config.ini).
    bool IsLockTimeout(const Exception& error) const;
    // Whether `error` (raised by a statement of this connection) is a failure of the database or the
    // connection rather than a refusal of the statement's values: a lock timeout, a broken connection,
    // or what the provider counts (`TUniProvider::IsDatabaseFailure`: a full disk, a read-only
    // database, ...). Every row after it would fail alike.
    bool IsDatabaseFailure(const Exception& error) const;

    // The provider of the open connection (null when not connected).
    TUniProvider* Provider() const { return FProvider.get(); }
    // The driver's connection handle (SQLHDBC), for the access layer's own classes.
    void* Handle() const { return FHandle; }
    // The connection string without the password, for messages and logs.
    QString DisplayConnectionString() const;

    // Bookkeeping of the data sets that use the connection (called by `TUniDataSet`).
    void AttachDataSet(TUniDataSet* dataSet);
    void DetachDataSet(TUniDataSet* dataSet);
    // Before a statement runs: when the driver allows only one open result per connection, every other
    // data set with an open result reads the rest of its rows into memory and frees its result.
    void ReleaseOpenResults(const TUniDataSet* except);
    // Whether a data set of the connection has a result open.
    bool HasOpenResults() const;
    // Before a statement runs: outside a transaction the driver is put back to committing every
    // statement on its own (it stays in manual commit after a transaction ends, see `Commit`).
    void SettleCommitMode();

private:
    void EndTransaction(bool commit);
    void ReleaseResults(const TUniDataSet* except);
    void SetAutoCommit(bool on);

    void* FHandle = nullptr; // SQLHDBC
    std::unique_ptr<TUniProvider> FProvider;
    QString FServerVersion;
    QString FDriverName;
    QString FConnectionString;
    bool FInTransaction = false;
    // The driver is in manual commit (autocommit off), with or without a transaction of ours.
    bool FDriverManualCommit = false;
    bool FMultipleActive = true;
    bool FCursorsSurviveTransactionEnd = true;
    std::vector<TUniDataSet*> FDataSets;
};
