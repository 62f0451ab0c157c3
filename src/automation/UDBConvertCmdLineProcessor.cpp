#include "automation/UDBConvertCmdLineProcessor.h"

#include "app/UDBConvertApp.h"
#include "app/UDBObjectFactory.h"
#include "app/UDBTypeKeys.h"
#include "app/UExceptions.h"
#include "automation/UConvertSessionCmdHandler.h"
#include "automation/UExitCode.h"
#include "automation/USqlFileRunner.h"
#include "db/UDBLogon.h"
#include "log/ULogger.h"
#include "platform/UIniFile.h"
#include "session/USessionObjectFactory.h"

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
            UseDBType(source, TDBConvertApp::IniSectionDBType(SessionFile, section));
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
    QString text = QString::fromLocal8Bit(file.readAll());
    file.close();
    // Lines end in CR LF, LF or CR; the last line break ends the last line and starts none.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        SessionFile = line;
        RunSession();
    }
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
    try {
        ReportExitCode(handler.RunSession(SessionFile, LogFile));
    } catch (const ESessionFileError& error) {
        Log->Error(QStringLiteral("invalid session file: ") + SessionFile + QStringLiteral(": ") + error.Message());
        ReportExitCode(UExitCode::SessionFailed);
    } catch (const Exception& error) {
        Log->Error(error.Message());
        ReportExitCode(UExitCode::SessionFailed);
    } catch (const std::exception& error) {
        Log->Error(QString::fromUtf8(error.what()));
        ReportExitCode(UExitCode::InternalError);
    }
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
    TDBObjectFactory* db = TSqlFileRunner::ChooseDatabase(SqlTarget, SourceDB, TargetDB);
    if (!TSqlFileRunner::Run(*Log, db, SqlFile))
        ReportExitCode(UExitCode::SqlFileFailed);
}

bool TDBConvertCmdLineProcessor::Process() {
    SessionFile = ParamValue(QStringLiteral("session"));
    if (!Logon()) {
        ReportExitCode(UExitCode::LogonFailed);
        return false;
    }
    WorkspaceFile = ParamValue(QStringLiteral("workspace"));
    if (!WorkspaceFile.isEmpty()) {
        RunWorkspace();
    } else if (!SessionFile.isEmpty()) {
        RunSession();
    } else {
        const TSqlFileRunner::TChoice choice =
            TSqlFileRunner::Choose([this](const QString& name) { return ParamValue(name); });
        SqlFile = choice.File;
        SqlTarget = choice.Target;
        if (!SqlFile.isEmpty())
            RunSqlFile();
    }
    return true;
}
