#include "automation/UDBConvertCmdLineProcessor.h"

#include "automation/UConvertSessionCmdHandler.h"
#include "automation/UExitCode.h"
#include "session/UConvertMiscOptions.h"
#include "automation/USqlFileRunner.h"
#include "core/UExceptions.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "log/ULogger.h"
#include "platform/UIniFile.h"
#include "platform/UStopSignal.h"
#include "session/USessionObjectFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kSourceSection = QStringLiteral("SourceDB");
const QString kTargetSection = QStringLiteral("TargetDB");

// Whether the INI-format file has the section; never when the name is empty or the file is missing.
bool HasSection(const QString& fileName, const QString& section) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    return TIniFile(QFileInfo(fileName).absoluteFilePath()).SectionExists(section);
}
} // namespace

bool TDBConvertCmdLineProcessor::HasLogonParams() const {
    for (const QString& param : Params) {
        const QString name = param.section(QLatin1Char('='), 0, 0).toLower();
        if (name.contains(QLatin1String("database")) || name.contains(QLatin1String("server")))
            return true;
    }
    return false;
}

bool TDBConvertCmdLineProcessor::LogonSide(bool source) {
    const QString& section = source ? kSourceSection : kTargetSection;
    if (HasLogonParams()) {
        if (UseDBType)
            UseDBType(source, ParamValue(QStringLiteral("sqlite_database")).isEmpty() ? UDBTypeKeys::MsSql
                                                                                       : UDBTypeKeys::Sqlite);
        TDBObjectFactory* db = source ? SourceDB : TargetDB;
        return db->Logon()->LogonByCmd(Params);
    }
    if (HasSection(SessionFile, section)) {
        if (UseDBType)
            UseDBType(source, UDBTypeKeys::IniSectionDBType(SessionFile, section));
        TDBObjectFactory* db = source ? SourceDB : TargetDB;
        return db->Logon()->LogonByIni(QFileInfo(SessionFile).absoluteFilePath(), section);
    }
    Log->Error(source ? QStringLiteral("Can not logon Source DB, no cmd params, no ini values.")
                      : QStringLiteral("Can not logon Target DB, no cmd params, no ini values."));
    return false;
}

bool TDBConvertCmdLineProcessor::Logon() {
    if (!SourceDB && !TargetDB)
        return true;
    try {
        if (SourceDB && !LogonSide(true))
            return false;
        if (TargetDB && TargetDB != SourceDB)
            return LogonSide(false);
        return true;
    } catch (const Exception& error) {
        Log->Error(error.Message());
        return false;
    }
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
    if (!QFileInfo(WorkspaceFile).isFile()) {
        Log->Error(QStringLiteral("workspace file: ") + WorkspaceFile + QStringLiteral(" not exists."));
        ReportExitCode(UExitCode::SessionFailed);
        return;
    }
    Log->Info(WorkspaceFile);
    QFile file(WorkspaceFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Log->Error(QStringLiteral("workspace file: ") + WorkspaceFile + QStringLiteral(" can not be read: ") +
                   file.errorString());
        ReportExitCode(UExitCode::SessionFailed);
        return;
    }
    const QStringList lines = WorkspaceLines(file.readAll(), QFileInfo(WorkspaceFile).absolutePath());
    file.close();
    for (const QString& line : lines) {
        if (StoppedBeforeRun(line))
            return;
        SessionFile = line;
        RunSession();
    }
}

QStringList TDBConvertCmdLineProcessor::WorkspaceLines(const QByteArray& bytes, const QString& folder) {
    // Read as session files are read: a byte-order mark names the encoding (UTF-16 as a Windows
    // editor saves "Unicode"), else the system code page.
    QString text = TIniFile::DecodeText(bytes);
    // Lines end in CR LF, LF or CR; the last line break ends the last line and starts none.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        // A line of blanks looks empty to the person who wrote it, and is taken as empty.
        if (line.trimmed().isEmpty())
            line.clear();
        else if (QFileInfo(line).isRelative())
            line = QDir(folder).filePath(line);
    }
    return lines;
}

QString TDBConvertCmdLineProcessor::SessionItemsText(const QString& sessionFile) {
    const TIniFile file(QFileInfo(sessionFile).absoluteFilePath());
    const QString section = QStringLiteral("Load");
    const auto value = [&](const char* key) { return file.ReadString(section, QLatin1String(key)); };
    QString source = value("SourceTable");
    if (source.isEmpty())
        source = value("SelectedItems");
    if (source.isEmpty() && !value("Sql").isEmpty())
        source = QStringLiteral("the query of ") + QFileInfo(sessionFile).fileName();
    QString dest = value("DestTable");
    if (!dest.isEmpty() && !value("DestSchema").isEmpty())
        dest = value("DestSchema") + QLatin1Char('.') + dest;
    if (dest.isEmpty())
        dest = value("DestSchema");
    return QStringLiteral("Session %1, item (source: %2, destination: %3)").arg(sessionFile, source, dest);
}

bool TDBConvertCmdLineProcessor::StoppedBeforeRun(const QString& what) {
    if (!UStopSignal::Requested())
        return false;
    Log->Error(QStringLiteral("The run was stopped (") + UStopSignal::RequestName() + QStringLiteral("): ") +
               (what.isEmpty() ? QStringLiteral("the rest of the run") : what) + QStringLiteral(" was not run."));
    ReportExitCode(UExitCode::ItemFailed);
    return true;
}

void TDBConvertCmdLineProcessor::RunSession() {
    if (!QFileInfo(SessionFile).isFile()) {
        Log->Error(QStringLiteral("session file: ") + SessionFile + QStringLiteral(" not exists."));
        // A blank line of a workspace asks for no run, so it fails none.
        if (!SessionFile.isEmpty())
            ReportExitCode(UExitCode::SessionFailed);
        return;
    }
    Log->Info(SessionFile);
    if (!SessionObjectFactory || !SessionObjectFactory->IsSessionFile(SessionFile)) {
        Log->Error(QStringLiteral("invalid session file: ") + SessionFile);
        ReportExitCode(UExitCode::SessionFailed);
        return;
    }
    // A session that does not load or run fails alone: the other sessions of a workspace still run.
    TConvertSessionCmdHandler handler(SessionObjectFactory);
    handler.ParallelOverride = ParallelOverride;
    try {
        ReportExitCode(handler.RunSession(SessionFile, LogFile));
    } catch (const ESessionFileError& error) {
        Log->Error(QStringLiteral("invalid session file: ") + SessionFile + QStringLiteral(": ") + error.Message());
        ReportExitCode(UExitCode::SessionFailed);
    } catch (const Exception& error) {
        // A database error while the session is prepared (a table that does not exist) names nothing of
        // the session by itself.
        Log->Error(SessionItemsText(SessionFile) + QStringLiteral(": ") + error.Message());
        ReportExitCode(UExitCode::SessionFailed);
    } catch (const std::exception& error) {
        Log->Error(QString::fromUtf8(error.what()));
        ReportExitCode(UExitCode::InternalError);
    }
}

bool TDBConvertCmdLineProcessor::RunSqlFile() {
    if (StoppedBeforeRun(SqlFile))
        return false;
    TDBObjectFactory* db = TSqlFileRunner::ChooseDatabase(SqlTarget, SourceDB, TargetDB);
    if (TSqlFileRunner::Run(*Log, db, SqlFile))
        return true;
    ReportExitCode(UStopSignal::Requested() ? UExitCode::ItemFailed : UExitCode::SqlFileFailed);
    return false;
}

bool TDBConvertCmdLineProcessor::Process() {
    SessionFile = ParamValue(QStringLiteral("session"));
    // A wrong number of tables at once is said before anything logs on or runs.
    if (const QString parallel = ParamValue(QStringLiteral("parallel")); !parallel.isEmpty()) {
        QString problem;
        if (!TConvertMiscOptions::ParseParallel(parallel, ParallelOverride, problem)) {
            Log->Error(QStringLiteral("parallel=") + parallel + QStringLiteral(": ") + problem +
                       QStringLiteral("; nothing was run."));
            ReportExitCode(UExitCode::SessionFailed);
            return false;
        }
    }
    if (!Logon()) {
        ReportExitCode(UExitCode::LogonFailed);
        return false;
    }
    WorkspaceFile = ParamValue(QStringLiteral("workspace"));
    const TSqlFileRunner::TChoice choice =
        TSqlFileRunner::Choose([this](const QString& name) { return ParamValue(name); });
    SqlFile = choice.File;
    SqlTarget = choice.Target;
    // An SQL file given with a session or a workspace runs first, as the preparation of the copy
    // (tables created or emptied); when it fails, the copy does not run on a destination that is not
    // as it expects.
    if (!SqlFile.isEmpty() && !RunSqlFile()) {
        if (!WorkspaceFile.isEmpty() || !SessionFile.isEmpty())
            Log->Error(QStringLiteral("The SQL file ") + SqlFile + QStringLiteral(" did not run through: ") +
                       (WorkspaceFile.isEmpty() ? QStringLiteral("the session ") + SessionFile
                                                : QStringLiteral("the workspace ") + WorkspaceFile) +
                       QStringLiteral(" was not run."));
        return true;
    }
    if (!WorkspaceFile.isEmpty()) {
        RunWorkspace();
    } else if (!SessionFile.isEmpty()) {
        if (!StoppedBeforeRun(SessionFile))
            RunSession();
    }
    return true;
}
