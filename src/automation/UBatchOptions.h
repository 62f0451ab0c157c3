#pragma once

#include "core/UObjects.h"

#include <QString>

// The two forms of the file that runs a session unattended.
enum class TBatchFileKind {
    // A Windows batch file (".bat"): one line ended by CR LF.
    WindowsBatch,
    // A POSIX shell script (".sh"): "#!/bin/sh" and the same command line, ended by LF, executable.
    ShellScript,
};

// What a batch file runs: the program with the session file under `CommandKey` and the log file under
// "logfile". `Check` tells what is missing; `Create` writes the batch file.
class TBatchOptions : public TObject {
    BW_CLASS(TBatchOptions)
public:
    // The argument name that carries the session file.
    QString CommandKey = QStringLiteral("session");
    QString SessionFile;
    QString LogFile;
    QString BatchFile;
    // The message of the last failed check.
    QString ErrorText;
    // The program the batch file starts; the running program when empty.
    QString ExecutableFile;

    // Fails, with `ErrorText`, on an empty session file ("Please enter sessoin file name."), log file
    // ("Please enter log file name.") or batch file ("Please enter batch file name."), in this order;
    // then on a log or batch file that is the session file, or a log file that is the batch file, since
    // writing one would destroy the other.
    virtual bool Check();
    // Writes the batch file of this platform's kind (replacing an existing one) with the absolute paths
    // of the session and log files. Raises `EInOutError` when it cannot be written, or when a path cannot
    // be written into the file (a Windows batch file holds no double quote or line break, and only
    // characters of the system code page).
    virtual void Create();

    // The full path of the program the batch file starts.
    QString GetExecutableFile() const;

    // The batch file kind of the platform the program runs on.
    static TBatchFileKind NativeKind();
    // ".bat" or ".sh".
    static QString Extension(TBatchFileKind kind);
    // The text of a batch file of `kind` that runs `executable` with `commandKey`=`sessionFile` and
    // logfile=`logFile`. Windows: a double quote, the program, a double quote, two blanks, the key, "=",
    // the quoted session file, one blank, "logfile=", the quoted log file, CR LF; every "%" is doubled
    // so that the command processor keeps it. Shell: "#!/bin/sh", LF, then the same line with each path
    // in single quotes (a single quote inside written '\'') and LF. Raises `EInOutError` for a value the
    // Windows form cannot hold (a double quote, a line break).
    static QString BatchFileText(TBatchFileKind kind, const QString& executable, const QString& commandKey,
                                 const QString& sessionFile, const QString& logFile);
    // `fileName` with the extension of its file name (from its last ".") replaced by `extension`, or
    // with `extension` appended when the file name has none. Only the end of the path changes.
    static QString ReplaceExtension(const QString& fileName, const QString& extension);
    // The log file and batch file offered for a session file: its name ending in ".log" and in the
    // batch file extension of this platform.
    static QString LogFileFor(const QString& sessionFile);
    static QString BatchFileFor(const QString& sessionFile);

protected:
    // Fails the check with `text`.
    bool Fail(const QString& text);
};
