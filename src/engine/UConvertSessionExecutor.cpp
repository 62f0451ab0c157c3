#include "engine/UConvertSessionExecutor.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertOutputer.h"
#include "engine/UGridDataConverter.h"
#include "log/UExceptionStat.h"
#include "log/ULog.h"
#include "log/ULogAppender.h"
#include "platform/USpecialFolders.h"
#include "session/UConvertItem.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UOutputer.h"
#include "session/USourceSetOptions.h"
#include "writers/UBadFileCreator.h"
#include "writers/UDataWriter.h"

#include <QFile>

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

void TConvertSessionExecutor::ReportFailure(const Exception& error, const QString& context, bool readFailed) {
    Output(QStringLiteral("Convert Failed"));
    Output(QStringLiteral("ConvertSessionExecutor.Convert ") + context + QStringLiteral(" Exception"));
    // A broken connection leaves rows missing, or their fate unknown, that no bad file holds, and a
    // source that failed while it was read leaves its further rows unread: the log marks it as an
    // error, for the person who reads it to act on.
    if (dynamic_cast<const EWriteConnectionLost*>(&error) || readFailed)
        Output(LogLevelPrefix(TLogLevel::Error) + error.Message());
    else
        Output(error.Message());
    if (error.Message().trimmed() == QLatin1String("I/O error 32"))
        Output(QStringLiteral("Please close data file if it is opened in other application."));
    if (FBatchOutputer)
        FBatchOutputer->SetOutcome(kFailed);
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

void TConvertSessionExecutor::ConvertAll() {
    TConvertSession& session = *FConvertSession;
    TConvertItem& item = *session.Item();
    TConvertStatus& status = FConverter->Status();
    TotalConverted = 0;
    Attempted = 0;
    FailedItems.clear();
    SucceededItems.clear();
    FResults.clear();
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

    for (int i = 0; i < ItemTotal; ++i) {
        // A stop request that arrived outside the rows of an item (while the last one was completed,
        // or before the first) is seen before the next item begins.
        if (BeforeItem)
            BeforeItem();
        if (StopRequested)
            break;
        ++Attempted;
        TConvertItemResult result;
        result.Index = i;
        try {
            session.ConfigOne(i);
            for (const QString& line : session.TakeRunNotes())
                Output(line);
            result.Source = session.CurrentSourceItemText();
        } catch (const Exception& error) {
            for (const QString& line : session.TakeRunNotes())
                Output(line);
            try {
                result.Source = session.SourceItemName(i);
            } catch (const Exception&) {
                // The item is then named by its position.
            }
            if (result.Source.isEmpty())
                result.Source = QStringLiteral("Item on index: ") + QString::number(i);
            if (FBatchOutputer)
                FBatchOutputer->BeginItem(result.Source);
            if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(Outputer()))
                convertOutputer->ItemStarted(result.Source, QString());
            ReportFailure(error, QStringLiteral("ConvertSession.ConfigOne(") + QString::number(i) + QLatin1Char(')'));
            result.Outcome = kFailed;
            result.Error = error.Message();
            RecordResult(result);
            continue;
        }
        result.Destination = session.CurrentDestItemText();
        if (FBatchOutputer)
            FBatchOutputer->BeginItem(result.Source);
        if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(Outputer()))
            convertOutputer->ItemStarted(result.Source, result.Destination);

        bool converted = false;
        if (session.ConvertNeeded()) {
            try {
                FConverter->Execute();
                converted = true;
            } catch (const Exception& error) {
                const QString reason = FConverter->Stage.isEmpty() ? error.Message() : FConverter->Stage;
                TLog::Global().Debug(QStringLiteral("MaybeExceptReason: %1 , DataIndex: %2. ")
                                         .arg(reason, QString::number(FConverter->LoopCount)));
                ReportFailure(error, QStringLiteral("GridDataConverter.Execute"), FConverter->SourceReadFailed());
                // An item that failed after it began to copy may have written rows already (a broken
                // connection, a full disk, a source that could not be read to its end): they count,
                // and its account of rows says what became of the others.
                if (status.Failed) {
                    if (!status.Ended)
                        Output(status.BalanceLine());
                    result.Rows = status.ConvertedRows;
                    result.Errors = status.ErrorCount;
                    TotalConverted += result.Rows;
                }
                result.Outcome = kFailed;
                result.Error = error.Message();
                RecordResult(result);
                continue;
            }
        }
        try {
            session.AfterConvertOne(i);
        } catch (const Exception& error) {
            TLog::Global().Debug(QString::asprintf("ConvertSession.AfterConvertOne(%d): ", i) + error.Message());
        }
        for (const QString& line : session.TakeRunNotes())
            Output(line);
        result.Rows = converted ? status.ConvertedRows : 0;
        result.Errors = converted ? status.ErrorCount : 0;
        TotalConverted += result.Rows;
        const bool stopped = converted && FConverter->IsStopped();
        // Rows read that are neither written, refused, unmatched nor skipped are an error of the item
        // (its account of rows says so at error level).
        const bool unaccounted = converted && !status.Balanced();
        result.Outcome = stopped || result.Errors > 0 || unaccounted ? kPartly : kSuccess;
        RecordResult(result);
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
