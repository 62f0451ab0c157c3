#pragma once

#include <QString>
#include <cstdint>

// Log levels in increasing order; the values are those stored in an appender's `Level`.
enum class TLogLevel : std::uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

// The prefix a logger puts before a message of `level`: the bracketed level name and one TAB.
QString LogLevelPrefix(TLogLevel level);

// Receives the messages of the loggers it is attached to. The logger filters by `Level`; the
// appender writes whatever it is given.
class TLogAppender {
public:
    virtual ~TLogAppender() = default;

    TLogLevel Level = TLogLevel::Debug;

    virtual void Append(const QString& text) = 0;
};
