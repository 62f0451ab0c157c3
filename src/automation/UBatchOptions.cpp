/*
 * Checks and writes the batch file that reruns a session unattended. Check rejects empty names and
 * any two of the three files that resolve to the same absolute path. Create builds the text with
 * BatchFileText, encodes it in the system encoding, saves it through QSaveFile and, for a shell
 * script, sets the execute bits. The static helpers derive the offered log and batch file names
 * from a session file name.
 */
#include "automation/UBatchOptions.h"

#include "core/UExceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace {
// Compares the absolute forms of both paths, so "job.uld" and "./job.uld" match. Letter case is
// ignored on Windows, whose file names ignore it, and respected elsewhere.
bool SameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), cs) == 0;
}

// Wraps the value in double quotes and doubles each "%" so the command processor does not expand
// it as a variable; for example C:\a%b becomes "C:\a%%b". A double quote or line break would end
// the quoted argument or the command line, so those raise EInOutError instead.
QString WindowsQuoted(const QString& value) {
    if (value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) ||
        value.contains(QLatin1Char('\n')))
        throw EInOutError(QStringLiteral("The path \"%1\" can not be written into a batch file.").arg(value));
    return QLatin1Char('"') + QString(value).replace(QStringLiteral("%"), QStringLiteral("%%")) +
           QLatin1Char('"');
}

// Single quotes keep every character literal in sh. An embedded quote closes the string, adds an
// escaped quote and reopens it, so it's becomes 'it'\''s'.
QString ShellQuoted(const QString& value) {
    return QLatin1Char('\'') + QString(value).replace(QStringLiteral("'"), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}
} // namespace

bool TBatchOptions::Fail(const QString& text) {
    ErrorText = text;
    return false;
}

// Clears the earlier message first, so ErrorText is empty after a passing check. Names of blanks
// only count as empty, and only the first failure's message is kept.
bool TBatchOptions::Check() {
    ErrorText.clear();
    if (SessionFile.trimmed().isEmpty())
        return Fail(QStringLiteral("Please enter sessoin file name."));
    if (LogFile.trimmed().isEmpty())
        return Fail(QStringLiteral("Please enter log file name."));
    if (BatchFile.trimmed().isEmpty())
        return Fail(QStringLiteral("Please enter batch file name."));
    if (SameFile(BatchFile, SessionFile))
        return Fail(QStringLiteral("The batch file must not be the session file."));
    if (SameFile(LogFile, SessionFile))
        return Fail(QStringLiteral("The log file must not be the session file."));
    if (SameFile(LogFile, BatchFile))
        return Fail(QStringLiteral("The log file must not be the batch file."));
    return true;
}

// Falls back to the running program: QCoreApplication's path when an application object exists,
// else /proc/self/exe resolved to its target, which is empty where that link does not exist.
QString TBatchOptions::GetExecutableFile() const {
    if (!ExecutableFile.isEmpty())
        return ExecutableFile;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

TBatchFileKind TBatchOptions::NativeKind() {
#ifdef Q_OS_WIN
    return TBatchFileKind::WindowsBatch;
#else
    return TBatchFileKind::ShellScript;
#endif
}

QString TBatchOptions::Extension(TBatchFileKind kind) {
    return kind == TBatchFileKind::WindowsBatch ? QStringLiteral(".bat") : QStringLiteral(".sh");
}

QString TBatchOptions::BatchFileText(TBatchFileKind kind, const QString& executable,
                                     const QString& commandKey, const QString& sessionFile,
                                     const QString& logFile) {
    // commandKey is written as is, unquoted, in both forms.
    if (kind == TBatchFileKind::WindowsBatch)
        return WindowsQuoted(executable) + QStringLiteral("  ") + commandKey + QLatin1Char('=') +
               WindowsQuoted(sessionFile) + QStringLiteral(" logfile=") + WindowsQuoted(logFile) +
               QStringLiteral("\r\n");
    return QStringLiteral("#!/bin/sh\n") + ShellQuoted(executable) + QStringLiteral("  ") + commandKey +
           QLatin1Char('=') + ShellQuoted(sessionFile) + QStringLiteral(" logfile=") + ShellQuoted(logFile) +
           QLatin1Char('\n');
}

// A dot counts only after the last separator of either kind, so a dot in a folder name is ignored:
// "C:\my.dir\job" with ".log" gives "C:\my.dir\job.log", while "/tmp/job.uld" gives
// "/tmp/job.log". With no separator lastIndexOf gives -1, so any dot counts, and ".hidden" gives
// just ".log".
QString TBatchOptions::ReplaceExtension(const QString& fileName, const QString& extension) {
    const qsizetype separator =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > separator)
        return fileName.left(dot) + extension;
    return fileName + extension;
}

QString TBatchOptions::LogFileFor(const QString& sessionFile) {
    return ReplaceExtension(sessionFile, QStringLiteral(".log"));
}

QString TBatchOptions::BatchFileFor(const QString& sessionFile) {
    return ReplaceExtension(sessionFile, Extension(NativeKind()));
}

void TBatchOptions::Create() {
    const TBatchFileKind kind = NativeKind();
    // The batch file may run from any folder (a scheduler starts it in its own), so it names every file
    // by its full path.
    const auto full = [](const QString& path) {
        return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    };
    const QString text = BatchFileText(kind, QDir::toNativeSeparators(GetExecutableFile()), CommandKey,
                                       full(SessionFile), full(LogFile));
    // QStringConverter::System is the locale's encoding. A character it cannot represent sets
    // hasError, and Create raises before anything is written.
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw EInOutError(QStringLiteral("Cannot write batch file \"%1\": a path holds characters that the "
                                         "system code page cannot write.")
                              .arg(BatchFile));
    QSaveFile file(BatchFile);
    // QSaveFile writes to a temporary file and replaces BatchFile only on commit, so a failed
    // open, a short write or a failed commit leaves any earlier batch file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(
            QStringLiteral("Cannot write batch file \"%1\": %2").arg(BatchFile, file.errorString()));
    // Mode rwxr-xr-x: only the owner may rewrite the script, and anyone may run it. This step
    // comes after commit, so a failure here leaves the file written but not executable.
    if (kind == TBatchFileKind::ShellScript &&
        !QFile::setPermissions(BatchFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther))
        throw EInOutError(QStringLiteral("Cannot make batch file \"%1\" executable.").arg(BatchFile));
}
