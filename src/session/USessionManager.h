#pragma once

#include "core/UObjects.h"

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

    // The save dialog (`TSessionSaver::SaveWithDialog`). A saved file gets the logon sections of both
    // published databases (`SaveLogonSections`) and, when a batch file was asked for, the batch-file
    // dialog. True when this call saved the session; a cancelled dialog answers false even when the
    // session has a file from before.
    bool SaveAs(TTaskSession& session);

    // Writes the "SourceDB" and "TargetDB" sections of `fileName` from the logons of the published
    // source and target databases, so that the file runs again from the command line and opens with
    // --open. The password is kept (enciphered) only when the logon's Save Password is set, unless
    // the section already holds one for the same logon (a batch file made for the session logs on
    // with it). A logon never filled in by a form takes the values of its open connection. Sides
    // without a database are left as they are.
    static void SaveLogonSections(const QString& fileName);

private:
    TLogonBatchFileCreator* FBatchFileCreator; // not owned
};
