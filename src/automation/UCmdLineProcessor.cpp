#include "automation/UCmdLineProcessor.h"

#include "app/UExceptions.h"
#include "automation/UExitCode.h"
#include "db/ULogonOption.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"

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
    if (arguments.isEmpty())
        return false;
    Params = arguments;
    LogFile = ParamValue(QStringLiteral("logfile"));
    LogAppender = std::make_unique<TFileLogAppender>(LogFile);
    LogAppender->Level = TLogLevel::Info;
    Log = &TLog::GetLogger(QStringLiteral("cmdline"));
    Log->AddAppender(LogAppender.get());
    bool result = false;
    try {
        result = Process();
    } catch (const Exception& e) {
        // Mostly a session file that does not load: the run ends here.
        Log->Error(e.Message());
        ReportExitCode(UExitCode::SessionFailed);
        result = false;
    } catch (const std::exception& e) {
        Log->Error(QString::fromUtf8(e.what()));
        ReportExitCode(UExitCode::InternalError);
        result = false;
    }
    if (!result && ExitCode == UExitCode::Success)
        ExitCode = UExitCode::InternalError;
    Log->RemoveAppender(LogAppender.get());
    return result;
}
