#include "automation/UConvertSessionCmdHandler.h"

#include "automation/UExitCode.h"
#include "core/UExceptions.h"
#include "engine/UConvertOutputer.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UGridDataConverter.h"
#include "engine/UTerminalProgressOutputer.h"
#include "log/ULogAppender.h"
#include "platform/UStopSignal.h"
#include "platform/UTerminal.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertSession.h"
#include "session/UOutputer.h"
#include "session/USessionObjectFactory.h"
#include "session/UTaskSession.h"

#include <memory>

namespace {
// A person watching the run on a terminal sees each item's progress there; a scheduled run or a pipe
// gets nothing. The log is written the same either way.
std::unique_ptr<TOutputer> WithTerminalProgress(std::unique_ptr<TOutputer> outputer) {
    if (!UTerminal::IsTerminal(stderr) || !dynamic_cast<TConvertOutputer*>(outputer.get()))
        return outputer;
    std::unique_ptr<TConvertOutputer> inner(static_cast<TConvertOutputer*>(outputer.release()));
    return std::make_unique<TTerminalProgressOutputer>(std::move(inner), TTerminalProgressOutputer::StandardErrorWriter(),
                                                       UTerminal::Columns(stderr));
}
} // namespace

int TConvertSessionCmdHandler::RunSession(const QString& sessionFile, const QString& logFile) {
    if (!FFactory)
        throw Exception(QStringLiteral("TConvertSessionCmdHandler: no session object factory"));
    std::unique_ptr<TTaskSession> session = FFactory->LoadSession(sessionFile);
    std::unique_ptr<TOutputer> outputer = WithTerminalProgress(FFactory->CreateOutputer(sessionFile, logFile));
    std::unique_ptr<TSessionExecutor> executor = FFactory->CreateExecutor(sessionFile);
    auto* convertSession = dynamic_cast<TConvertSession*>(session.get());
    if (convertSession && ParallelOverride > 0 && convertSession->MiscOptions())
        convertSession->MiscOptions()->Parallel = ParallelOverride;
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    auto* convertExecutor = dynamic_cast<TConvertSessionExecutor*>(executor.get());
    // A stop requested by the system (Ctrl+C, SIGTERM) is polled between rows and items, and ends
    // the run as the window's Stop does: after the batch in progress.
    if (convertExecutor) {
        const auto pollStop = [convertExecutor] {
            if (UStopSignal::Requested() && !convertExecutor->StopRequested)
                convertExecutor->Stop();
        };
        convertExecutor->Converter().ProcessMessages = pollStop;
        convertExecutor->BeforeItem = pollStop;
    }
    const bool wentThrough = executor->Execute();
    // The executor goes before the outputer and the session it refers to.
    int result = wentThrough ? UExitCode::Success : UExitCode::SessionFailed;
    if (convertExecutor) {
        if (wentThrough && !convertExecutor->AllSucceeded())
            result = UExitCode::ItemFailed;
        if (UStopSignal::Requested()) {
            outputer->Output(LogLevelPrefix(TLogLevel::Error) + QStringLiteral("Stopped by %1 after the batch in progress: %2 rows of this "
                                            "session were committed; %3 of its %4 items were attempted.")
                                 .arg(UStopSignal::RequestName())
                                 .arg(convertExecutor->TotalConverted)
                                 .arg(convertExecutor->Attempted)
                                 .arg(convertExecutor->ItemTotal));
            result = UExitCode::Worse(result, UExitCode::ItemFailed);
        }
    }
    executor.reset();
    outputer.reset();
    return result;
}
