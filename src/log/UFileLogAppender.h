#pragma once

#include "log/ULogAppender.h"

#include <QDateTime>
#include <QString>
#include <functional>

class Exception;

// The local time as "yyyy-mm-dd hh:mm:ss:zzz", every colon replaced by the time separator the
// separator source gives (the regional one, see `SetLogTimeSeparatorSource`).
QString FormatLogTime(const QDateTime& time);

// Where the log's times take their separator from. The regional settings, which sit above the log,
// install theirs when the program starts; until then, and without them, it is ':'.
using TLogTimeSeparatorSource = QChar (*)();
void SetLogTimeSeparatorSource(TLogTimeSeparatorSource source);

// Appends one line to `fileName`: "[" + time + "] " + `text` + CR LF, in the system's 8-bit code
// page. The file is opened and closed for every line, so the log is complete on disk at every
// moment. Does nothing when `fileName` is empty; raises `EInOutError` when the file cannot be
// opened or written.
void AppendLogLine(const QString& fileName, const QString& text);

// Writes every message it accepts as one line of a text file. An empty file name drops every
// message.
class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(QString fileName) : FFileName(std::move(fileName)) {}

    const QString& FileName() const { return FFileName; }
    // Raises `EInOutError` when the line cannot be written, unless `OnWriteError` is set: then the
    // error is handed to it and the message is lost.
    void Append(const QString& text) override;

    // For an owner that must go on when its log cannot be written (the command line, which says so
    // on standard error instead).
    std::function<void(const Exception& error)> OnWriteError;

private:
    QString FFileName;
};
