#include "log/ULogger.h"

#include "log/ULogCapture.h"

#include <algorithm>

namespace {
thread_local const TLogCapture::TSink* GThreadSink = nullptr;
} // namespace

TLogCapture::TLogCapture(TSink sink) : FSink(std::move(sink)), FPrevious(GThreadSink) {
    GThreadSink = &FSink;
}

TLogCapture::~TLogCapture() {
    GThreadSink = FPrevious;
}

const TLogCapture::TSink* TLogCapture::Current() {
    return GThreadSink;
}

void TLogger::Log(TLogLevel level, const QString& text) {
    if (GThreadSink && *GThreadSink) {
        (*GThreadSink)(*this, level, text);
        return;
    }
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
