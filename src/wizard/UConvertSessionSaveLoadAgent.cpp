#include "wizard/UConvertSessionSaveLoadAgent.h"

#include "engine/UConvertSession.h"
#include "log/ULog.h"
#include "session/USessionManager.h"
#include "session/USessionSaver.h"
#include "wizard/UConvertSessionViewConfiguration.h"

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
        if (!FMapper.ValidateAll())
            return false;
        FManager.SaveAs(FSession);
        return true;
    } catch (const std::exception& error) {
        TLog::Global().Error(QString::fromUtf8(error.what()));
        return true;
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
