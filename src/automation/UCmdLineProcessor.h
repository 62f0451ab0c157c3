#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>
#include <memory>

class TFileLogAppender;
class TLogger;
class TSessionObjectFactory;

// Runs the program's command line: every argument is a name=value pair; the "cmdline" logger writes
// to the file named by `logfile`.
class TCmdLineProcessor : public TObject {
    BW_CLASS(TCmdLineProcessor)
public:
    TCmdLineProcessor();
    ~TCmdLineProcessor() override;

    void SetSessionObjectFactory(TSessionObjectFactory* factory) { SessionObjectFactory = factory; }

    // Parses `arguments`, attaches the log file, runs `Process` and returns its result. An error that
    // escapes `Process` is logged at error level and gives false. Without arguments returns false at
    // once. A log file that cannot be opened is told on standard error (which file and why) and
    // runs nothing (`UExitCode::LogFileFailed`); one that fails later is told there once and the run
    // goes on.
    bool Execute(const QStringList& arguments);

    // The value of the first argument whose name equals `name` without regard to letter case, with
    // blanks and control characters at both ends removed; empty when there is none.
    QString ParamValue(const QString& name) const;

    // The process exit code of the run: the most serious outcome reported (see `UExitCode`).
    int ExitCode = 0;
    // Adds an outcome to `ExitCode`; a less serious one does not hide an earlier, worse one.
    void ReportExitCode(int code);

    QStringList Params;
    QString LogFile;
    TSessionObjectFactory* SessionObjectFactory = nullptr; // not owned
    TLogger* Log = nullptr;
    std::unique_ptr<TFileLogAppender> LogAppender;

protected:
    virtual bool Process() { return false; }

private:
    bool FLogWriteFailed = false;
};
