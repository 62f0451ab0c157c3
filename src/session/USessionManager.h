#pragma once

#include "app/UObjects.h"

#include <QString>
#include <functional>

class TLogonBatchFileCreator;
class TTaskSession;

// The application's session manager: saves sessions under a name the user chooses and, when asked,
// offers a batch file for the saved session file.
class TSessionManager : public TObject {
    BW_CLASS(TSessionManager)
public:
    // Opens the batch-file dialog for a saved session file; installed by the layer that owns that
    // dialog. Without one, no batch file is offered.
    using TBatchFileDialogRunner =
        std::function<void(TLogonBatchFileCreator* creator, const QString& sessionFile)>;
    static void SetBatchFileDialogRunner(TBatchFileDialogRunner runner);
    static const TBatchFileDialogRunner& BatchFileDialogRunner();

    explicit TSessionManager(TLogonBatchFileCreator* batchFileCreator)
        : FBatchFileCreator(batchFileCreator) {}

    TLogonBatchFileCreator* BatchFileCreator() const { return FBatchFileCreator; }

    // The save dialog (`TSessionSaver::SaveWithDialog`); when the session file exists afterwards and
    // a batch file was asked for, the batch-file dialog for it. True when the session's file exists
    // afterwards.
    bool SaveAs(TTaskSession& session);

private:
    TLogonBatchFileCreator* FBatchFileCreator; // not owned
};
