#include "log/ULogger.h"

#include <algorithm>

void TLogger::Log(TLogLevel level, const QString& text) {
    // Appenders may be detached while a message is on its way (an appender that fails and is
    // removed by its owner), so iterate over a copy of the list.
    const std::lock_guard<std::recursive_mutex> lock(FMutex);
    if (FAppenders.empty())
        return;
    const auto appenders = FAppenders;
    for (TLogAppender* appender : appenders) {
        if (level >= appender->Level)
            appender->Append(LogLevelPrefix(level) + text);
    }
}

void TLogger::AddAppender(TLogAppender* appender) {
    const std::lock_guard<std::recursive_mutex> lock(FMutex);
    if (appender)
        FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    const std::lock_guard<std::recursive_mutex> lock(FMutex);
    FAppenders.erase(std::remove(FAppenders.begin(), FAppenders.end(), appender), FAppenders.end());
}
