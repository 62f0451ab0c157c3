#include "session/USessionManager.h"

#include "engine/UTaskSession.h"
#include "session/USessionSaver.h"

#include <QFile>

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
    saver.SaveWithDialog();
    const bool exists = !session.FileName.isEmpty() && QFile::exists(session.FileName);
    if (exists && saver.BatchFileWanted() && Runner())
        Runner()(FBatchFileCreator, session.FileName);
    return exists;
}
