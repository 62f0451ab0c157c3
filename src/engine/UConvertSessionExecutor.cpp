#include "engine/UConvertSessionExecutor.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertOutputer.h"
#include "engine/UGridDataConverter.h"
#include "engine/UItemWorker.h"
#include "log/UExceptionStat.h"
#include "log/ULog.h"
#include "log/ULogAppender.h"
#include "log/ULogCapture.h"
#include "platform/USpecialFolders.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UDestTableOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/UOutputer.h"
#include "session/USessionDatabases.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"
#include "writers/UBadFileCreator.h"
#include "writers/UBatchOperateExecutor.h"
#include "writers/UDataWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {
const QString kSuccess = QStringLiteral("Success");
const QString kPartly = QStringLiteral("Partly");
const QString kFailed = QStringLiteral("Failed");
} // namespace

TConvertSessionExecutor::TConvertSessionExecutor() : FConverter(std::make_unique<TGridDataConverter>()) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetSession(TTaskSession* session) {
    TSessionExecutor::SetSession(session);
    FConvertSession = dynamic_cast<TConvertSession*>(session);
    FConverter->SetConvertItem(FConvertSession ? FConvertSession->Item() : nullptr);
}

void TConvertSessionExecutor::Output(const QString& line) {
    if (TOutputer* outputer = Outputer())
        outputer->Output(line);
    TLog::Global().Debug(line);
}

QString TConvertSessionExecutor::RecentSessionFileName(const TConvertSession& session) {
    return TSpecialFolders::DataFolder(UAppConstants::ProductName) + QStringLiteral("recent.") +
           session.SessionFileSetting().DefaultExt;
}

void TConvertSessionExecutor::SaveRecentSession() {
    if (!FConvertSession)
        return;
    TLogger& log = TLog::Global();
    QString fileName;
    try {
        fileName = RecentSessionFileName(*FConvertSession);
    } catch (const Exception& error) {
        log.Debug(QStringLiteral("Cannot create template session file \"recent.") +
                  FConvertSession->SessionFileSetting().DefaultExt + QStringLiteral("\": ") + error.Message());
        return;
    }
    // The copy is written afresh: an earlier run's keys must not linger in it.
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log.Debug(QStringLiteral("Cannot create template session file \"") + fileName + QStringLiteral("\": ") +
                  probe.errorString());
        return;
    }
    probe.close();
    try {
        FConvertSession->WriteModels(fileName);
        QFile written(fileName);
        if (written.open(QIODevice::ReadOnly))
            log.Debug(QString::fromLocal8Bit(written.readAll()));
    } catch (const Exception& error) {
        log.Debug(QStringLiteral("Cannot dump session file: ") + error.Message());
    }
}

bool TConvertSessionExecutor::Execute() {
    if (KeepRecentSession)
        SaveRecentSession();
    auto* convertOutputer = dynamic_cast<TConvertOutputer*>(Outputer());
    bool result = true;
    FWentThrough = false;
    // The rows an item of this run refuses are not lost to a later item's bad file of the same name.
    TBadFileCreator::TRunScope badFileRun;
    try {
        if (!FConvertSession)
            throw Exception(QStringLiteral("TConvertSessionExecutor.Execute: no copy session is set."));
        ItemTotal = FConvertSession->ItemCount();
        if (FBatchOutputer) {
            FBatchOutputer->Start();
            FBatchOutputer->SetItemCount(ItemTotal);
        }
        if (convertOutputer) {
            convertOutputer->SetStatus(&FConverter->Status());
            convertOutputer->Bind();
        }
        ConvertAll();
    } catch (const Exception& error) {
        Output(error.Message());
        TLog::Global().Error(QStringLiteral("In TConvertSessionExecutor.Execute, ") + error.Message());
        result = false;
    }
    FWentThrough = result;
    if (convertOutputer)
        convertOutputer->Unbind();
    if (TExceptionStat::HasErrors())
        TExceptionStat::ReportErrors(QStringLiteral("Convert Has Exception."));
    return result;
}

int TConvertSessionExecutor::CountOutcome(const QString& outcome) const {
    int count = 0;
    for (const TConvertItemResult& result : FResults)
        count += result.Outcome == outcome ? 1 : 0;
    return count;
}

bool TConvertSessionExecutor::AllSucceeded() const {
    return FWentThrough && Attempted == ItemTotal && CountOutcome(kSuccess) == FResults.size();
}

void TConvertSessionExecutor::Stop() {
    StopRequested = true;
    FConverter->Stop();
    Output(QStringLiteral("Stopped"));
}

void TConvertSessionExecutor::ReportFailure(TItemReport& report, const Exception& error, const QString& context,
                                            bool readFailed) {
    report.Output(QStringLiteral("Convert Failed"));
    report.Output(QStringLiteral("ConvertSessionExecutor.Convert ") + context + QStringLiteral(" Exception"));
    // A broken connection leaves rows missing, or their fate unknown, that no bad file holds, and a
    // source that failed while it was read leaves its further rows unread: the log marks it as an
    // error, for the person who reads it to act on.
    if (dynamic_cast<const EWriteConnectionLost*>(&error) || readFailed)
        report.Output(LogLevelPrefix(TLogLevel::Error) + error.Message());
    else
        report.Output(error.Message());
    if (error.Message().trimmed() == QLatin1String("I/O error 32"))
        report.Output(QStringLiteral("Please close data file if it is opened in other application."));
    report.Failed();
    TLog::Global().Error(QStringLiteral("In ") + context + QStringLiteral(", ") + error.Message());
}

void TConvertSessionExecutor::RecordResult(TConvertItemResult result) {
    if (FBatchOutputer) {
        if (result.Outcome != kFailed) {
            FBatchOutputer->SetOutcome(result.Outcome);
            FBatchOutputer->SetRows(result.Rows);
        }
        FBatchOutputer->SetDestination(result.Destination);
    }
    if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(Outputer()))
        convertOutputer->ItemFinished(result.Outcome);
    (result.Outcome == kSuccess ? SucceededItems : FailedItems) << result.Source;
    FResults << result;
}

void TConvertSessionExecutor::FinishSharedDestination() {
    try {
        FConverter->FinishSharedDestination();
    } catch (const Exception& error) {
        Output(QStringLiteral("Convert Failed"));
        Output(QStringLiteral("ConvertSessionExecutor.Convert DataWriter.AfterWork Exception"));
        Output(error.Message());
        TLog::Global().Error(QStringLiteral("In DataWriter.AfterWork, ") + error.Message());
        if (!FResults.isEmpty() && FResults.last().Outcome != kFailed) {
            // The rows of the shared destination were not completed: the last item answers for them.
            FResults.last().Outcome = kFailed;
            FResults.last().Error = error.Message();
            FailedItems.removeOne(FResults.last().Source);
            SucceededItems.removeOne(FResults.last().Source);
            FailedItems << FResults.last().Source;
        }
    }
}

class TConvertSessionExecutor::TDirectReport : public TConvertSessionExecutor::TItemReport {
public:
    explicit TDirectReport(TConvertSessionExecutor& executor) : FExecutor(executor) {}
    void Output(const QString& line) override { FExecutor.Output(line); }
    void BeginItem(const QString& source, const QString& destination) override {
        if (FExecutor.FBatchOutputer)
            FExecutor.FBatchOutputer->BeginItem(source);
        if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(FExecutor.Outputer()))
            convertOutputer->ItemStarted(source, destination);
    }
    void Failed() override {
        if (FExecutor.FBatchOutputer)
            FExecutor.FBatchOutputer->SetOutcome(kFailed);
    }

private:
    TConvertSessionExecutor& FExecutor;
};

TConvertItemResult TConvertSessionExecutor::RunItem(TConvertSession& session, TGridDataConverter& converter, int i,
                                                    TItemReport& report) {
    TConvertStatus& status = converter.Status();
    TConvertItemResult result;
    result.Index = i;
    const auto badFile = [&session, &result] {
        TConvertItem* item = session.Item();
        TBadFileCreator* bad = item ? item->BadFileCreator() : nullptr;
        if (bad && bad->HasData)
            result.BadFile = bad->FileName;
    };
    try {
        session.ConfigOne(i);
        for (const QString& line : session.TakeRunNotes())
            report.Output(line);
        result.Source = session.CurrentSourceItemText();
    } catch (const Exception& error) {
        for (const QString& line : session.TakeRunNotes())
            report.Output(line);
        try {
            result.Source = session.SourceItemName(i);
        } catch (const Exception&) {
            // The item is then named by its position.
        }
        if (result.Source.isEmpty())
            result.Source = QStringLiteral("Item on index: ") + QString::number(i);
        report.BeginItem(result.Source, QString());
        ReportFailure(report, error, QStringLiteral("ConvertSession.ConfigOne(") + QString::number(i) + QLatin1Char(')'));
        result.Outcome = kFailed;
        result.Error = error.Message();
        return result;
    }
    result.Destination = session.CurrentDestItemText();
    report.BeginItem(result.Source, result.Destination);

    bool converted = false;
    if (session.ConvertNeeded()) {
        try {
            converter.Execute();
            converted = true;
        } catch (const Exception& error) {
            const QString reason = converter.Stage.isEmpty() ? error.Message() : converter.Stage;
            TLog::Global().Debug(QStringLiteral("MaybeExceptReason: %1 , DataIndex: %2. ")
                                     .arg(reason, QString::number(converter.LoopCount)));
            ReportFailure(report, error, QStringLiteral("GridDataConverter.Execute"), converter.SourceReadFailed());
            // An item that failed after it began to copy may have written rows already (a broken
            // connection, a full disk, a source that could not be read to its end): they count,
            // and its account of rows says what became of the others.
            if (status.Failed) {
                if (!status.Ended)
                    report.Output(status.BalanceLine());
                result.Rows = status.ConvertedRows;
                result.Errors = status.ErrorCount;
            }
            result.Outcome = kFailed;
            result.Error = error.Message();
            badFile();
            return result;
        }
    }
    try {
        session.AfterConvertOne(i);
    } catch (const Exception& error) {
        TLog::Global().Debug(QString::asprintf("ConvertSession.AfterConvertOne(%d): ", i) + error.Message());
    }
    for (const QString& line : session.TakeRunNotes())
        report.Output(line);
    result.Rows = converted ? status.ConvertedRows : 0;
    result.Errors = converted ? status.ErrorCount : 0;
    const bool stopped = converted && converter.IsStopped();
    // Rows read that are neither written, refused, unmatched nor skipped are an error of the item
    // (its account of rows says so at error level).
    const bool unaccounted = converted && !status.Balanced();
    result.Outcome = stopped || result.Errors > 0 || unaccounted ? kPartly : kSuccess;
    badFile();
    return result;
}

// What one item of a parallel run reported, in the order it happened: lines for the outputer, lines of
// the loggers, the events of its status (with the status as it was then), its naming and its failure.
struct TConvertSessionExecutor::TItemRecord {
    enum class TKind { Output, Log, Begin, Failed, StatusBegin, StatusEnd, StatusError, StatusMessage };
    struct TEntry {
        TKind Kind = TKind::Output;
        QString Text;
        QString Destination;
        TLogger* Logger = nullptr;
        TLogLevel Level = TLogLevel::Debug;
        std::shared_ptr<TConvertStatus> Status;
    };
    int Index = 0;
    std::vector<TEntry> Entries;
    TConvertItemResult Result;
};

class TConvertSessionExecutor::TRecordingReport : public TConvertSessionExecutor::TItemReport {
public:
    explicit TRecordingReport(TItemRecord& record) : FRecord(record) {}
    void Output(const QString& line) override { Add(TItemRecord::TKind::Output).Text = line; }
    void BeginItem(const QString& source, const QString& destination) override {
        TItemRecord::TEntry& entry = Add(TItemRecord::TKind::Begin);
        entry.Text = source;
        entry.Destination = destination;
    }
    void Failed() override { Add(TItemRecord::TKind::Failed); }
    void Status(TItemRecord::TKind kind, const TConvertStatus& status) {
        auto copy = std::make_shared<TConvertStatus>(status);
        copy->OnBegin = copy->OnEnd = copy->OnError = copy->OnMessage = copy->OnProgress = nullptr;
        Add(kind).Status = std::move(copy);
    }
    void Log(TLogger& logger, TLogLevel level, const QString& text) {
        TItemRecord::TEntry& entry = Add(TItemRecord::TKind::Log);
        entry.Text = text;
        entry.Logger = &logger;
        entry.Level = level;
    }

private:
    TItemRecord::TEntry& Add(TItemRecord::TKind kind) {
        FRecord.Entries.emplace_back();
        FRecord.Entries.back().Kind = kind;
        return FRecord.Entries.back();
    }

    TItemRecord& FRecord;
};

// The state the threads of a parallel run share; one of them at a time reads or changes it.
struct TConvertSessionExecutor::TParallelRun {
    std::mutex Mutex;
    std::condition_variable Changed;
    // For each item of the run, the items that must be done before it begins.
    QList<QList<int>> Dependencies;
    enum class TState { Waiting, Copying, Done };
    std::vector<TState> States;
    // Items that ended and were not yet handed on, in the order they ended.
    std::deque<std::unique_ptr<TItemRecord>> Ended;
    // Threads still taking items, and the pairs that logged on.
    int Working = 0;
    int Opened = 0;
    // The pairs that tried to log on.
    int OpenDone = 0;
    // No further item begins, and the items in progress stop after their current batch.
    std::atomic<bool> StopAll{false};

    // The first waiting item whose items before it are done; -1 when none can begin now. `left` tells
    // whether any item is still waiting.
    int NextItem(bool& left) const {
        left = false;
        for (size_t i = 0; i < States.size(); ++i) {
            if (States[i] != TState::Waiting)
                continue;
            left = true;
            bool ready = true;
            for (int before : Dependencies.at(qsizetype(i)))
                ready = ready && States[size_t(before)] == TState::Done;
            if (ready)
                return int(i);
        }
        return -1;
    }
};

int TConvertSessionExecutor::ParallelItemsWanted() const {
    TConvertSession& session = *FConvertSession;
    const int wanted = session.MiscOptions() ? session.MiscOptions()->Parallel : 1;
    if (wanted <= 1 || ItemTotal <= 1 || !dynamic_cast<TNToNItemMapOptions*>(session.ItemMap()))
        return 1;
    // One SQL file takes its statements in one order: its items are written one after the other.
    if (auto* table = dynamic_cast<TTableDestOptions*>(session.DestSet() ? session.DestSet()->Item() : nullptr))
        if (table->Table() && table->Table()->SavesToSqlFile())
            return 1;
    return std::min(wanted, int(ItemTotal));
}

bool TConvertSessionExecutor::ConvertInParallel(int pairs) {
    TConvertSession& session = *FConvertSession;
    auto& map = dynamic_cast<TNToNItemMapOptions&>(*session.ItemMap());
    TParallelRun run;
    QString problem;
    run.Dependencies = map.RunDependencies(problem);
    if (!problem.isEmpty())
        Output(QStringLiteral("The foreign keys of the destination tables could not be read; the tables are loaded "
                              "one after the other: ") +
               problem);
    run.States.assign(size_t(ItemTotal), TParallelRun::TState::Waiting);

    // The copies of the session read what the session writes here; each pair logs on and reads it on
    // its own thread, so that the first tables copy while the other pairs still log on.
    const QTemporaryDir scratch;
    const QString written = scratch.filePath(QStringLiteral("session.ini"));
    try {
        if (!scratch.isValid())
            throw Exception(QStringLiteral("no temporary folder: ") + scratch.errorString());
        session.WriteModels(written);
    } catch (const Exception& error) {
        Output(QStringLiteral("The tables are copied one after the other: the session could not be copied for "
                              "copying tables at once (") +
               error.Message() + QLatin1Char(')'));
        return false;
    }
    TDBObjectFactory& sourceDB = USessionDatabases::RequireSourceDB();
    TDBObjectFactory& targetDB = USessionDatabases::RequireTargetDB();
    std::vector<std::unique_ptr<TItemWorker>> workers;
    for (int p = 0; p < pairs; ++p)
        workers.push_back(std::make_unique<TItemWorker>(session));
    Output(QStringLiteral("Copying up to %1 tables at once.").arg(pairs));

    run.Working = int(workers.size());
    std::vector<std::thread> threads;
    for (size_t p = 0; p < workers.size(); ++p) {
        threads.emplace_back([this, &run, &sourceDB, &targetDB, &session, &written, pairs, p, w = workers[p].get()] {
            {
                // The first pair is the run's own connections, which wait on this thread's side
                // otherwise: it copies at once. The others log on one after the other, each while the
                // ones before it copy: a new connection's first catalogue queries cost the server more
                // than the copy of a small table, and the first pairs copy sooner when they do not
                // share the server with the others' logons.
                std::unique_lock<std::mutex> lock(run.Mutex);
                run.Changed.wait(lock, [&run, p] { return run.OpenDone >= int(p) || run.StopAll.load(); });
            }
            const auto openDone = [&run] {
                ++run.OpenDone;
                run.Changed.notify_all();
            };
            if (run.StopAll.load()) {
                const std::lock_guard<std::mutex> lock(run.Mutex);
                --run.Working;
                openDone();
                return;
            }
            {
                // What the logon and the copy of the session log is one block of the log too.
                auto record = std::make_unique<TItemRecord>();
                record->Index = -1;
                bool opened = false;
                {
                    TRecordingReport report(*record);
                    const TLogCapture capture(
                        [&report](TLogger& logger, TLogLevel level, const QString& text) { report.Log(logger, level, text); });
                    try {
                        w->Open(sourceDB, targetDB, session, written, p > 0);
                        opened = true;
                    } catch (const std::exception& error) {
                        const QString line = QStringLiteral("Connection pair %1 of %2 for copying tables at once could "
                                                            "not be made: %3")
                                                 .arg(p + 1)
                                                 .arg(pairs)
                                                 .arg(QString::fromUtf8(error.what()));
                        report.Output(line);
                        TLog::Global().Error(line);
                    }
                }
                const std::lock_guard<std::mutex> lock(run.Mutex);
                if (!record->Entries.empty())
                    run.Ended.push_back(std::move(record));
                openDone();
                if (!opened) {
                    --run.Working;
                    return;
                }
                ++run.Opened;
            }
            TItemWorker::TScope scope(*w);
            TBatchOperateExecutor::SetOverlapOnThisThread(false);
            TGridDataConverter& converter = w->Converter();
            converter.ProcessMessages = [&run, &converter] {
                if (run.StopAll.load())
                    converter.Stop();
            };
            w->Session().Item()->ResetRun();
            for (;;) {
                int index = -1;
                {
                    std::unique_lock<std::mutex> lock(run.Mutex);
                    for (;;) {
                        bool left = false;
                        index = run.StopAll.load() ? -1 : run.NextItem(left);
                        if (index >= 0 || !left || run.StopAll.load())
                            break;
                        run.Changed.wait(lock);
                    }
                    if (index >= 0)
                        run.States[size_t(index)] = TParallelRun::TState::Copying;
                }
                if (index < 0)
                    break;
                auto record = std::make_unique<TItemRecord>();
                record->Index = index;
                {
                    TRecordingReport report(*record);
                    const TLogCapture capture(
                        [&report](TLogger& logger, TLogLevel level, const QString& text) { report.Log(logger, level, text); });
                    TConvertStatus& status = converter.Status();
                    status.OnBegin = [&report](TConvertStatus& s) { report.Status(TItemRecord::TKind::StatusBegin, s); };
                    status.OnEnd = [&report](TConvertStatus& s) { report.Status(TItemRecord::TKind::StatusEnd, s); };
                    status.OnError = [&report](TConvertStatus& s) { report.Status(TItemRecord::TKind::StatusError, s); };
                    status.OnMessage = [&report](TConvertStatus& s) {
                        report.Status(TItemRecord::TKind::StatusMessage, s);
                    };
                    status.OnProgress = nullptr;
                    try {
                        record->Result = RunItem(w->Session(), converter, index, report);
                    } catch (...) {
                        // Nothing may leave the thread; the item fails as one whose copy raised.
                        record->Result.Index = index;
                        record->Result.Outcome = kFailed;
                        record->Result.Error = QStringLiteral("The copy of the item ended in an unexpected error.");
                        try {
                            throw;
                        } catch (const std::exception& error) {
                            record->Result.Error = QString::fromLocal8Bit(error.what());
                        } catch (...) {
                        }
                        report.Output(QStringLiteral("Convert Failed"));
                        report.Output(record->Result.Error);
                        report.Failed();
                    }
                    status.OnBegin = status.OnEnd = status.OnError = status.OnMessage = nullptr;
                }
                {
                    const std::lock_guard<std::mutex> lock(run.Mutex);
                    run.States[size_t(index)] = TParallelRun::TState::Done;
                    run.Ended.push_back(std::move(record));
                }
                run.Changed.notify_all();
            }
            {
                const std::lock_guard<std::mutex> lock(run.Mutex);
                --run.Working;
            }
            run.Changed.notify_all();
        });
    }

    // This thread hands on what the items report, and hears the stop requests (the window's Stop
    // button through the converter's hook, the system's signals through `BeforeItem`).
    const auto stopAll = [&run] {
        if (!run.StopAll.load()) {
            run.StopAll.store(true);
            run.Changed.notify_all();
        }
    };
    auto* convertOutputer = dynamic_cast<TConvertOutputer*>(Outputer());
    QList<int> shownCopying;
    try {
        for (;;) {
            std::deque<std::unique_ptr<TItemRecord>> ended;
            bool finished = false;
            {
                std::unique_lock<std::mutex> lock(run.Mutex);
                run.Changed.wait_for(lock, std::chrono::milliseconds(50),
                                     [&run] { return !run.Ended.empty() || run.Working == 0; });
                ended.swap(run.Ended);
                finished = run.Working == 0;
            }
            for (auto& record : ended)
                Replay(*record);
            if (finished)
                break;
            if (convertOutputer) {
                QList<int> copying;
                {
                    const std::lock_guard<std::mutex> lock(run.Mutex);
                    for (size_t i = 0; i < run.States.size(); ++i)
                        if (run.States[i] == TParallelRun::TState::Copying)
                            copying << int(i);
                }
                if (copying != shownCopying) {
                    shownCopying = copying;
                    QStringList names;
                    for (int index : copying) {
                        try {
                            names << session.SourceItemName(index);
                        } catch (const Exception&) {
                            names << QStringLiteral("Item on index: ") + QString::number(index);
                        }
                    }
                    convertOutputer->ItemsInProgress(names);
                }
            }
            if (BeforeItem)
                BeforeItem();
            if (FConverter->ProcessMessages)
                FConverter->ProcessMessages();
            if (StopRequested)
                stopAll();
        }
    } catch (...) {
        // The threads end after their current batch before the error goes on.
        stopAll();
        for (std::thread& thread : threads)
            thread.join();
        throw;
    }
    for (std::thread& thread : threads)
        thread.join();
    if (convertOutputer && !shownCopying.isEmpty())
        convertOutputer->ItemsInProgress({});

    // The foreign keys of the tables the pairs created join tables that other pairs may have created:
    // they are made once every table is there.
    FParallelItems = run.Opened;
    if (run.Opened == 0) {
        Output(QStringLiteral("The tables are copied one after the other."));
        return false;
    }
    for (const auto& worker : workers) {
        if (!worker->IsOpen())
            continue;
        TItemWorker::TScope scope(*worker);
        try {
            for (const QString& line : worker->Session().FinishRun())
                Output(line);
        } catch (const Exception& error) {
            Output(error.Message());
            TLog::Global().Error(QStringLiteral("In ConvertSession.FinishRun, ") + error.Message());
        }
    }
    return true;
}

void TConvertSessionExecutor::Replay(TItemRecord& record) {
    // A pair's logon is no item.
    const bool item = record.Index >= 0;
    if (item)
        ++Attempted;
    TDirectReport report(*this);
    auto* convertOutputer = dynamic_cast<TConvertOutputer*>(Outputer());
    TConvertStatus* bound = convertOutputer ? convertOutputer->Status() : nullptr;
    TConvertStatus shown;
    // An outputer that looks at its status between the events sees the item's.
    if (convertOutputer)
        convertOutputer->SetStatus(&shown);
    for (TItemRecord::TEntry& entry : record.Entries) {
        if (entry.Status) {
            shown = *entry.Status;
        }
        switch (entry.Kind) {
        case TItemRecord::TKind::Output: report.Output(entry.Text); break;
        case TItemRecord::TKind::Log: entry.Logger->Log(entry.Level, entry.Text); break;
        case TItemRecord::TKind::Begin: report.BeginItem(entry.Text, entry.Destination); break;
        case TItemRecord::TKind::Failed: report.Failed(); break;
        case TItemRecord::TKind::StatusBegin:
            if (convertOutputer)
                convertOutputer->StatusBegin(shown);
            break;
        case TItemRecord::TKind::StatusEnd:
            if (convertOutputer)
                convertOutputer->StatusEnd(shown);
            break;
        case TItemRecord::TKind::StatusError:
            if (convertOutputer)
                convertOutputer->StatusError(shown);
            break;
        case TItemRecord::TKind::StatusMessage:
            if (convertOutputer)
                convertOutputer->StatusMessage(shown);
            break;
        }
    }
    if (item) {
        TotalConverted += record.Result.Rows;
        RecordResult(record.Result);
    }
    if (convertOutputer)
        convertOutputer->SetStatus(bound);
}

void TConvertSessionExecutor::ConvertAll() {
    TConvertSession& session = *FConvertSession;
    TConvertItem& item = *session.Item();
    TotalConverted = 0;
    Attempted = 0;
    FailedItems.clear();
    SucceededItems.clear();
    FResults.clear();
    FParallelItems = 1;
    item.ResetRun();
    Output(QStringLiteral("Start Convert"));
    try {
        for (const QString& line : session.PrepareRun())
            Output(line);
    } catch (const Exception& error) {
        // The items then empty and load their tables one by one, each reporting its own failure.
        Output(error.Message());
        TLog::Global().Error(QStringLiteral("In ConvertSession.PrepareRun, ") + error.Message());
    }

    const int pairs = ParallelItemsWanted();
    if (pairs <= 1 || !ConvertInParallel(pairs)) {
        TDirectReport report(*this);
        for (int i = 0; i < ItemTotal; ++i) {
            // A stop request that arrived outside the rows of an item (while the last one was completed,
            // or before the first) is seen before the next item begins.
            if (BeforeItem)
                BeforeItem();
            if (StopRequested)
                break;
            ++Attempted;
            TConvertItemResult result = RunItem(session, *FConverter, i, report);
            TotalConverted += result.Rows;
            RecordResult(result);
        }
    }
    FinishSharedDestination();
    try {
        for (const QString& line : session.FinishRun())
            Output(line);
    } catch (const Exception& error) {
        Output(error.Message());
        TLog::Global().Error(QStringLiteral("In ConvertSession.FinishRun, ") + error.Message());
    }
    StopRequested = false;

    Output(QStringLiteral("Total Convert Records: ") + QString::number(TotalConverted));
    Output(QStringLiteral("End Convert"));
    if (ItemTotal > 1) {
        const QString word = TConvertTypeOptions::SetPluralWord(session.TypeOptions()->SourceType);
        const QString items = QLatin1Char(' ') + word;
        Output(QStringLiteral("Total ") + QString::number(ItemTotal) + items);
        Output(QStringLiteral("Converted ") + QString::number(Attempted) + items);
        Output(QStringLiteral("Succeeded ") + QString::number(Attempted - FailedItems.size()) + items);
        Output(QStringLiteral("Failed (partly) ") + QString::number(FailedItems.size()) + items);
        if (!FailedItems.isEmpty()) {
            // "Failed (partly)" joins two outcomes: the items that were copied but for some rows are
            // told apart from those that failed, so that a run of partly copied tables does not read as
            // a run that copied nothing.
            const int partly = CountOutcome(kPartly);
            Output(QStringLiteral("Of them partly copied (rows written; some refused, unmatched or not reached) ") +
                   QString::number(partly) + items);
            Output(QStringLiteral("Of them failed ") + QString::number(FailedItems.size() - partly) + items);
            Output(QStringLiteral("Failed (partly) ") + word + QLatin1Char(':'));
            for (const QString& failed : FailedItems)
                Output(failed);
        }
    }
    if (FBatchOutputer)
        FBatchOutputer->Finish(TotalConverted);
    session.SourceSet()->SucceededItems = SucceededItems;
}
