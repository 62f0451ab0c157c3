#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class QThread;
class TUniConnection;
class TUniQuery;
struct TSqlScriptStatement;

// What one statement of a run came to.
struct TSqlStatementResult {
    QString Sql;
    // The statement returned rows (one of the runner's result sets).
    bool HasResultSet = false;
    // The rows it changed, as the driver reported them (-1: nothing reported).
    qint64 RowsAffected = -1;
};

// What one run of the SQL editor's text came to.
struct TSqlRunResult {
    // The text ran as one query (it starts with "select" or "pragma") rather than as a script.
    bool RanAsQuery = false;
    // The query (`TSqlScriptRunner::Query`) is open on the rows of the last statement that returned
    // rows.
    bool HasResultSet = false;
    // Whether `RecordCount` holds the number of all rows of the result.
    bool RecordCountKnown = false;
    qint64 RecordCount = 0;
    // Rows changed by the statements of a script, summed; for a query, what it reported (-1: nothing).
    qint64 TotalAffected = 0;
    qint64 QueryRowsAffected = -1;
    qint64 ElapsedMs = 0;
    // The messages of the statement that failed (a script stops at the first one).
    QStringList Errors;
    // The person stopped the run.
    bool Stopped = false;
    // The text held no statement (blank, or only comments): nothing was sent.
    bool NothingToRun = false;
    // Every statement that ran, in order (a query: its one statement).
    QList<TSqlStatementResult> Statements;
};

// Runs the SQL editor's text away from the window's thread, so that the window stays responsive
// during a long script and its Stop button can end it.
//
// The runner has a connection of its own, made with the settings of the database the editor belongs
// to, and a worker thread that exists only while a text runs. Only that thread touches the connection
// during a run; between runs the window's thread may read the result's further rows and apply edits
// through `Query` and `Connection`. A connection of its own also keeps a long result of the editor
// from being read into memory whenever the main connection of the database runs another statement
// (drivers that allow one open result per connection).
//
// Rules of a run: the text is split into statements as the database's tools split them (the same
// splitter the script files of the command line go through). A text of one statement that starts
// with "select" or "pragma" (trimmed, any case) runs as one query; any other text runs as a script,
// statement by statement, and every statement that returns rows leaves a result set: the last one
// is read from the server as the grid scrolls, earlier ones are kept in memory while later
// statements run. After each statement that changed rows the total grows; each
// time the total is a whole multiple of 1000, `Progress` tells it. The first failing statement stops
// the script. A query; the number of its rows is asked for at once unless
// `countRecords` is off, the text starts with "pragma" or it contains " pivot".
class TSqlScriptRunner : public QObject {
    Q_OBJECT
public:
    explicit TSqlScriptRunner(QObject* parent = nullptr);
    // Stops a run and waits for its end; then closes the connection.
    ~TSqlScriptRunner() override;

    // Takes the provider and settings of `connection` (server, port, database, user, password,
    // specific options) for the runner's connection; a changed setting applies at the next run.
    void UseSettingsOf(const TUniConnection& connection);
    TUniConnection& Connection() const { return *FConnection; }
    // The data set of the last result: not to be touched while `Running`.
    TUniQuery& Query() const { return *FQuery; }
    // The result sets of the last run, in the order their statements ran: not to be touched while
    // `Running`. The last one is `Query` when that is open.
    QList<TUniQuery*> ResultSets() const;

    bool Running() const { return FRunning; }
    // Starts running `text`; `Finished` tells the result. Nothing happens while a run is going on.
    void Start(const QString& text, bool countRecords = true);
    // Asks the run to end: no further statement starts, and the driver is asked to cancel the one
    // that runs now.
    void Stop();

    // Whether a statement's text runs as one query rather than as a script.
    static bool IsQueryText(const QString& text);

Q_SIGNALS:
    // On the window's thread.
    void Progress(qint64 totalAffected);
    void Finished(const TSqlRunResult& result);

private:
    void Work(const QString& text, bool countRecords);
    void RunScript(const QList<TSqlScriptStatement>& statements, TSqlRunResult& result);
    void RunQuery(const QString& text, bool countRecords, TSqlRunResult& result);
    void Deliver(const TSqlRunResult& result);

    std::unique_ptr<TUniConnection> FConnection;
    std::unique_ptr<TUniQuery> FQuery;
    // The rows of result sets that later statements of the script followed, in memory.
    std::vector<std::unique_ptr<TUniQuery>> FKept;
    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FStop{false};
    bool FRunning = false;
};
