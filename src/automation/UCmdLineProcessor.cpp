#include "automation/UCmdLineProcessor.h"

#include "app/UExceptions.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"

namespace {
QString TrimBlanksAndControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

TCmdLineProcessor::TCmdLineProcessor() = default;

TCmdLineProcessor::~TCmdLineProcessor() {
    if (Log && LogAppender)
        Log->RemoveAppender(LogAppender.get());
}

QString TCmdLineProcessor::ParamValue(const QString& name) const {
    for (const QString& param : Params) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (param.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return TrimBlanksAndControls(param.mid(eq + 1));
    }
    return {};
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
