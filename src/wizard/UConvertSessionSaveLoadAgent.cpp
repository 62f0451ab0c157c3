#include "wizard/UConvertSessionSaveLoadAgent.h"

#include "engine/UConvertSession.h"
#include "log/ULog.h"
#include "session/USessionManager.h"
#include "session/USessionSaver.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UDataConvertController.h"

#include <exception>

TConvertSessionSaveLoadAgent::TConvertSessionSaveLoadAgent(TConvertSession& session,
                                                           TConvertSessionFormMapper& mapper,
                                                           TSessionManager& manager)
    : FSession(session), FMapper(mapper), FManager(manager) {}

bool TConvertSessionSaveLoadAgent::SaveIfChanged() {
    try {
        FMapper.SaveAll();
        if (!TSessionSaver(FSession).NeedsSave())
            return true;
    } catch (const std::exception& error) {
        // The check itself failed (for example the saved file no longer loads): the wizard may still
        // close, but the user learns why nothing was asked.
        TDataConvertView::ReportError(error);
        return true;
    }
    if (!FMapper.ValidateAll())
        return false;
    try {
        FManager.SaveAs(FSession);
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
    return FManager.SaveAs(FSession);
}

void TConvertSessionSaveLoadAgent::Load(const QString& fileName) {
    FSession.LoadFromFile(fileName);
    FMapper.LoadAll();
}
