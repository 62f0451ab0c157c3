#pragma once

#include "session/USessionExecutor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Exception;
class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TGridDataConverter;

// The outcome of one item of a run.
struct TConvertItemResult {
    // The item's position among the session's included items.
    int Index = 0;
    // The source item (a table name, "Data" for a query; "Item on index: n" when unknown) and the
    // destination table, as the summary names them.
    QString Source;
    QString Destination;
    // "Success", "Partly" (stopped, or rows rejected) or "Failed" (the item ended in an error).
    QString Outcome;
    // Rows converted and rows rejected; for "Failed" the rows written before the item failed (0 when
    // it failed before it began to copy).
    qint32 Rows = 0;
    qint32 Errors = 0;
    // The error that failed the item.
    QString Error;
    // The item's bad file when rows went into it in this run; empty otherwise.
    QString BadFile;
};

// Runs a copy session: goes through its included items one by one, prepares each (`ConfigOne`),
// lets the row converter copy its rows, classifies its outcome, reports every item to the outputer,
// the optional batch outputer and the log, and ends with a summary. A failure of one item is
// reported and the run goes on with the next item.
//
// A many-tables session whose misc options ask for more than one table at a time (`Parallel`) copies
// up to that many items at once, each on a pair of connections of its own (`TItemWorker`: the first
// is the run's own pair, the others log on) and a thread of its own, while the calling thread hands on
// what the items report and leaves its connections to the first worker until every worker has ended.
// Items that must keep their order (`TNToNItemMapOptions::RunDependencies`) wait for each other.
// Each item's lines (the outputer's and every logger's) are held back and written together when it
// ends, in the order the items end; the totals and the summary are those of a run of one item after
// the other. `Stop`, the `BeforeItem` hook and the converter's `ProcessMessages` hook act on every
// item in progress: they are called on the calling thread while the items copy. A session that writes
// an SQL file, that is of another kind, or that has one item copies one item at a time.
//
// A run from the command line:
//
//   std::unique_ptr<TConvertSession> session = factory.LoadConvertSession(file);
//   std::unique_ptr<TSessionExecutor> executor = factory.CreateExecutor(file);
//   std::unique_ptr<TOutputer> outputer = factory.CreateOutputer(file, logFile);
//   executor->SetSession(session.get());
//   executor->SetOutputer(outputer.get());
//   const bool wentThrough = executor->Execute();   // false: an error outside the items
//   auto& convert = static_cast<TConvertSessionExecutor&>(*executor);
//   convert.AllSucceeded();        // every item "Success"
//   convert.CountOutcome("Failed"); convert.CountOutcome("Partly");
//   for (const TConvertItemResult& r : convert.Results()) ...
class TConvertSessionExecutor : public TSessionExecutor {
    BW_CLASS(TConvertSessionExecutor)
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    // Set by `Stop`; cleared when the run ends.
    bool StopRequested = false;
    // The session's item count at the start of the run.
    qint32 ItemTotal = 0;
    // Rows converted in the whole run.
    qint32 TotalConverted = 0;
    // Items attempted in the run.
    qint32 Attempted = 0;
    // The items that failed or were partly copied, and those copied without failure, by their
    // source text.
    QStringList FailedItems;
    QStringList SucceededItems;
    // Called before each item of a run; may be empty. A caller that learns of stop requests outside the
    // window's events (the system's signals) calls `Stop` from it, as from the converter's
    // `ProcessMessages`.
    std::function<void()> BeforeItem;
    // Write the copy of the session to "recent." + extension in the data folder before the run; the
    // window's runs ask for it, command-line runs only when told to.
    bool KeepRecentSession = false;

    // The session (a `TConvertSession`); its work item goes to the converter.
    void SetSession(TTaskSession* session) override;
    // Saves the recent session copy (windowed runs), binds the convert outputer to the converter's
    // status, runs `ConvertAll`; an error outside the items is written and logged ("In
    // TConvertSessionExecutor.Execute, " + the message) and gives false. Errors collected meanwhile
    // are reported with the title "Convert Has Exception.".
    bool Execute() override;
    // Stops the item in progress after its current row and starts no further item; writes "Stopped".
    void Stop() override;
    // Runs every item and writes the summary (see the class comment).
    virtual void ConvertAll();

    // An outputer that shows one line per item; not owned.
    void SetBatchOutputer(TBatchOutputer* outputer) { FBatchOutputer = outputer; }
    TBatchOutputer* BatchOutputer() const { return FBatchOutputer; }
    TConvertSession* ConvertSession() const { return FConvertSession; }
    // The row converter (owned); its status is the one the outputers watch.
    TGridDataConverter& Converter() const { return *FConverter; }
    // The outcome of every attempted item of the last run, in run order.
    const QList<TConvertItemResult>& Results() const { return FResults; }
    // The number of items of the last run with `outcome` ("Success", "Partly" or "Failed").
    int CountOutcome(const QString& outcome) const;
    // Whether the last run attempted every item and copied each without failure (also true for a
    // session without items). A caller that reports a run's success (an exit code) asks this, since
    // `Execute` is true also when items failed.
    bool AllSucceeded() const;

    // The number of items the last run copied at once: 1 for a run of one item after the other.
    int ParallelItems() const { return FParallelItems; }

    // The data folder + "recent." + the session kind's default extension.
    static QString RecentSessionFileName(const TConvertSession& session);
    // Writes the session's options into the recent session file after checking that the file can be
    // created; failures are logged at debug level only.
    void SaveRecentSession();

    // Where the steps of one item report: straight to the run's outputers (one item at a time), or
    // into a record that the run hands on when the item ends (items copied at once).
    class TItemReport {
    public:
        virtual ~TItemReport() = default;
        virtual void Output(const QString& line) = 0;
        // The item is named: the batch outputer's `BeginItem`, the convert outputer's `ItemStarted`.
        virtual void BeginItem(const QString& source, const QString& destination) = 0;
        // The batch outputer hears "Failed".
        virtual void Failed() = 0;
    };

private:
    class TDirectReport;
    struct TItemRecord;
    class TRecordingReport;
    struct TParallelRun;

    // The line goes to the outputer and to the log at debug level.
    void Output(const QString& line);
    // Writes the failure lines, reports "Failed" to the batch outputer and logs the error.
    // `readFailed`: the item ended because its source could not be read to its end.
    void ReportFailure(TItemReport& report, const Exception& error, const QString& context, bool readFailed = false);
    void RecordResult(TConvertItemResult result);
    void FinishSharedDestination();
    // Configures and copies the `index`-th item of `session` with `converter`, reporting to `report`;
    // its outcome.
    TConvertItemResult RunItem(TConvertSession& session, TGridDataConverter& converter, int index,
                               TItemReport& report);
    // The number of items to copy at once: the session's `Parallel` for a many-tables session of more
    // than one item that writes no SQL file, at most the number of items; else 1.
    int ParallelItemsWanted() const;
    // Copies the items with up to `pairs` pairs of connections at once; false when not one pair could
    // log on (nothing was copied then, and the lines said why).
    bool ConvertInParallel(int pairs);
    // Writes what one item of a parallel run reported, as a run of one item at a time would have.
    void Replay(TItemRecord& record);

    std::unique_ptr<TGridDataConverter> FConverter;
    TConvertSession* FConvertSession = nullptr; // not owned
    TBatchOutputer* FBatchOutputer = nullptr;   // not owned
    QList<TConvertItemResult> FResults;
    // The last `Execute` ended without an error outside the items.
    bool FWentThrough = false;
    int FParallelItems = 1;
};
