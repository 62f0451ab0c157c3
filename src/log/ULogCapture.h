#pragma once

#include "log/ULogAppender.h"

#include <QString>
#include <functional>

class TLogger;

// Takes the messages of every logger logged on the calling thread instead of the loggers' appenders,
// while it is installed: a thread that copies one item of a run of several items at once keeps the
// item's lines together and hands them on (to `TLogger::Log` on another thread) when the item ends.
// Installations nest; the one installed before comes back when a capture ends.
class TLogCapture {
public:
    using TSink = std::function<void(TLogger& logger, TLogLevel level, const QString& text)>;

    explicit TLogCapture(TSink sink);
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // The sink of the calling thread; null while none is installed.
    static const TSink* Current();

private:
    TSink FSink;
    const TSink* FPrevious;
};
