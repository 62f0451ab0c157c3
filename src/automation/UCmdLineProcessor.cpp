#include "automation/UCmdLineProcessor.h"

#include "app/UExceptions.h"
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

bool TCmdLineProcessor::Execute(const QStringList& arguments) {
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
        Log->Error(e.Message());
        result = false;
    } catch (const std::exception& e) {
        Log->Error(QString::fromUtf8(e.what()));
        result = false;
    }
    Log->RemoveAppender(LogAppender.get());
    return result;
}
