#include "wizard/UConvertSessionSaveLoadAgent.h"

#include "log/ULog.h"
#include "session/UConvertSession.h"
#include "session/USessionManager.h"
#include "session/USessionSaver.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UDataConvertController.h"

#include "platform/UUserPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <exception>

TConvertSessionSaveLoadAgent::TConvertSessionSaveLoadAgent(TConvertSession& session,
                                                           TConvertSessionFormMapper& mapper,
                                                           TSessionManager& manager)
    : FSession(session), FMapper(mapper), FManager(manager) {}

QByteArray TConvertSessionSaveLoadAgent::Snapshot() const {
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString file = folder.filePath(QStringLiteral("snapshot.ini"));
    FSession.WriteModels(file);
    QFile written(file);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

void TConvertSessionSaveLoadAgent::RememberSaved() {
    try {
        FSaved = Snapshot();
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("TConvertSessionSaveLoadAgent.RememberSaved: ") +
                             QString::fromUtf8(error.what()));
        FSaved.clear();
    }
}

bool TConvertSessionSaveLoadAgent::ChangedSinceSaved() const {
    return FSaved.isEmpty() || Snapshot() != FSaved;
}

bool TConvertSessionSaveLoadAgent::SaveIfChanged() {
    try {
        FMapper.SaveAll();
        if (FSession.IsBlank() || !ChangedSinceSaved())
            return true;
    } catch (const std::exception& error) {
        // The check itself failed: the wizard may still close, but the user learns why nothing was
        // asked.
        TDataConvertView::ReportError(error);
        return true;
    }
    switch (TUserPrompt::AskThreeWay(QStringLiteral("Save changed session now?") + QStringLiteral("\r\n") +
                                         FSession.GetCaption(),
                                     TUserPrompt::TChoices::YesNoCancel)) {
    case TUserPrompt::TAnswer::No:
        return true;
    case TUserPrompt::TAnswer::Cancel:
        return false;
    case TUserPrompt::TAnswer::Yes:
        break;
    }
    if (!FMapper.ValidateAll())
        return false;
    try {
        // A cancelled save dialog keeps the wizard open, as does a save that failed.
        if (!FManager.SaveAs(FSession))
            return false;
        RememberSaved();
        return true;
    } catch (const std::exception& error) {
        // The user asked for the session to be saved and it was not: closing now would lose it
        // without a word. The wizard stays open with the error on screen; answering No to the
        // question closes it.
        TDataConvertView::ReportError(error);
        return false;
    }
}

bool TConvertSessionSaveLoadAgent::SaveAs() {
    if (!FMapper.ValidateAll())
        return false;
    FMapper.SaveAll();
    if (!FManager.SaveAs(FSession))
        return false;
    RememberSaved();
    return true;
}

void TConvertSessionSaveLoadAgent::Load(const QString& fileName) {
    FSession.LoadFromFile(fileName);
    FMapper.LoadAll();
    // What the pages show of the file is the session as opened: copied back before it is kept.
    try {
        FMapper.SaveAll();
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("TConvertSessionSaveLoadAgent.Load: ") + QString::fromUtf8(error.what()));
    }
    RememberSaved();
}
