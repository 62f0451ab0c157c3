#include "automation/UCmdLineProcessor.h"

#include "automation/UExitCode.h"
#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "db/ULogonOption.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"
#include "platform/UStopSignal.h"
#include "writers/UBadFileCreator.h"

#include <QFile>
#include <cstdio>

namespace {
void WriteStandardError(const QString& text) {
    std::fputs((UAppConstants::ProductName + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit().constData(),
               stderr);
    std::fflush(stderr);
}
} // namespace

TCmdLineProcessor::TCmdLineProcessor() = default;

TCmdLineProcessor::~TCmdLineProcessor() {
    if (Log && LogAppender)
        Log->RemoveAppender(LogAppender.get());
}

QString TCmdLineProcessor::ParamValue(const QString& name) const {
    return TLogonOption::ParamValue(Params, name);
}

void TCmdLineProcessor::ReportExitCode(int code) { ExitCode = UExitCode::Worse(ExitCode, code); }

bool TCmdLineProcessor::Execute(const QStringList& arguments) {
    ExitCode = UExitCode::Success;
    FLogWriteFailed = false;
    if (arguments.isEmpty())
        return false;
    Params = arguments;
    LogFile = ParamValue(QStringLiteral("logfile"));
    // Every outcome of the run is told in the log: a log that cannot be opened is said on standard
    // error, and nothing runs.
    if (!LogFile.isEmpty()) {
        QFile probe(LogFile);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            WriteStandardError(QStringLiteral("cannot open the log file \"%1\": %2; nothing ran.")
                                   .arg(LogFile, probe.errorString()));
            ExitCode = UExitCode::LogFileFailed;
            return false;
        }
    }
    LogAppender = std::make_unique<TFileLogAppender>(LogFile);
    LogAppender->Level = TLogLevel::Info;
    LogAppender->OnWriteError = [this](const Exception& error) {
        if (!FLogWriteFailed)
            WriteStandardError(error.Message() + QStringLiteral("; the log is incomplete."));
        FLogWriteFailed = true;
        ReportExitCode(UExitCode::LogFileFailed);
    };
    Log = &TLog::GetLogger(QStringLiteral("cmdline"));
    Log->AddAppender(LogAppender.get());
    // Ctrl+C or a scheduler's SIGTERM stops the run after the batch in progress, with its log and exit
    // code, instead of ending the process with the rows of the run unaccounted for.
    UStopSignal::Install();
    // The sessions of a workspace are one run: none of them removes the rows another one refused.
    TBadFileCreator::TRunScope badFileRun;
    bool result = false;
    try {
        result = Process();
    } catch (const Exception& e) {
        // An error outside the sessions (each session catches its own): the run ends here.
        Log->Error(e.Message());
        ReportExitCode(UExitCode::SessionFailed);
        result = false;
    } catch (const std::exception& e) {
        Log->Error(QString::fromUtf8(e.what()));
        ReportExitCode(UExitCode::InternalError);
        result = false;
    }
    if (UStopSignal::Requested()) {
        Log->Error(QStringLiteral("The run was stopped by ") + UStopSignal::RequestName() + QLatin1Char('.'));
        ReportExitCode(UExitCode::ItemFailed);
    }
    UStopSignal::Uninstall();
    if (!result && ExitCode == UExitCode::Success)
        ExitCode = UExitCode::InternalError;
    Log->RemoveAppender(LogAppender.get());
    return result;
}
