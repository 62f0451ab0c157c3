/*
 * Saves sessions through `TSessionSaver` and then rewrites the logon sections of the saved file.
 * The batch-file dialog runner is one function-local static shared by every manager: it is empty
 * until `SetBatchFileDialogRunner` installs one.
 */
#include "session/USessionManager.h"

#include "session/USessionSaver.h"
#include "session/UTaskSession.h"

#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "platform/UIniFile.h"
#include "session/USessionDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {
TSessionManager::TBatchFileDialogRunner& Runner() {
    static TSessionManager::TBatchFileDialogRunner runner;
    return runner;
}
} // namespace

void TSessionManager::SetBatchFileDialogRunner(TBatchFileDialogRunner runner) {
    Runner() = std::move(runner);
}

const TSessionManager::TBatchFileDialogRunner& TSessionManager::BatchFileDialogRunner() {
    return Runner();
}

bool TSessionManager::SaveAs(TTaskSession& session) {
    TSessionSaver saver(session);
    if (!saver.SaveWithDialog())
        return false;
    SaveLogonSections(session.FileName);
    // The batch-file dialog runs only when the user asked for it, a runner is installed and the
    // saved file is on disk.
    if (saver.BatchFileWanted() && Runner() && QFile::exists(session.FileName))
        Runner()(FBatchFileCreator, session.FileName);
    return true;
}

void TSessionManager::SaveLogonSections(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const std::pair<TDBObjectFactory*, QString> sides[] = {
        {USessionDatabases::SourceDB(), QStringLiteral("SourceDB")},
        {USessionDatabases::TargetDB(), QStringLiteral("TargetDB")}};
    for (const auto& [db, section] : sides) {
        TDBLogon* logon = db ? db->Logon() : nullptr;
        TDBLogonOption* option = logon ? logon->LogonOption() : nullptr;
        if (!option)
            continue;
        // A logon that does not validate is filled from the open connection before it is saved.
        if (!option->Validate() && db->Connection())
            option->LoadFromConnection(db->Connection(), nullptr);
        // What the section held: its password is kept for the same logon.
        QMap<QString, QString> before;
        {
            const TIniFile ini(path);
            for (const QString& key : ini.ReadSection(section))
                before.insert(key, ini.ReadString(section, key));
        }
        {
            TIniFile ini(path);
            ini.EraseSection(section);
        }
        option->SaveToIniAsSaved(path, section);
        TIniFile ini(path);
        const QString password = QStringLiteral("Password");
        // Restoring happens only when the new section has no password and the old one had one.
        if (ini.ReadString(section, password).isEmpty() && !before.value(password).isEmpty()) {
            bool sameLogon = true;
            // The logon counts as the same when every new key other than the password keys equals
            // its old value. For example, the same server and user give a match, while a changed
            // user does not. Keys present only in the old section are not compared.
            for (const QString& key : ini.ReadSection(section))
                if (key != password && key != QStringLiteral("SavePassword") &&
                    key != QStringLiteral("PasswordEncrypted") && ini.ReadString(section, key) != before.value(key))
                    sameLogon = false;
            if (sameLogon) {
                ini.WriteString(section, QStringLiteral("PasswordEncrypted"), before.value(QStringLiteral("PasswordEncrypted")));
                ini.WriteString(section, password, before.value(password));
            }
        }
    }
}
