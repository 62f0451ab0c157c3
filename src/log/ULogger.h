#pragma once

#include "log/ULogAppender.h"

#include <QString>
#include <mutex>
#include <vector>

// A named logger: hands each message, prefixed with its level, to every attached appender whose
// `Level` accepts it, in the order of attachment. The logger does not own its appenders; whoever
// attaches one detaches and releases it.
//
// Messages may come from more than one thread (the SQL editor runs scripts on a worker thread with
// its own connection): one message at a time reaches the appenders.
class TLogger {
public:
    explicit TLogger(QString name) : FName(std::move(name)) {}

    const QString& Name() const { return FName; }

    void Log(TLogLevel level, const QString& text);
    void Debug(const QString& text) { Log(TLogLevel::Debug, text); }
    void Info(const QString& text) { Log(TLogLevel::Info, text); }
    void Warn(const QString& text) { Log(TLogLevel::Warn, text); }
    void Error(const QString& text) { Log(TLogLevel::Error, text); }
    void Fatal(const QString& text) { Log(TLogLevel::Fatal, text); }

    void AddAppender(TLogAppender* appender);
    void RemoveAppender(TLogAppender* appender);
    const std::vector<TLogAppender*>& Appenders() const { return FAppenders; }

private:
    QString FName;
    std::vector<TLogAppender*> FAppenders;
    // Recursive, because an appender may log while it handles a message.
    std::recursive_mutex FMutex;
};
