#pragma once

#include "core/UObjects.h"

#include <QString>
#include <functional>

class TTaskSession;

// The outcome of checking a session file name typed into the save dialog.
struct TSessionFileNameCheck {
    bool Ok = false;
    // The name to save to: trimmed, placed and given its extension.
    QString FileName;
    // Shown by the dialog when the name is refused.
    QString ErrorText;
};

// Saves one session after asking the user: whether a changed session should be saved, and under
// which name (the "Save Session" dialog). The dialog is a window; the window layer installs it
// with `SetDialogRunner`. Without one (command-line runs) nothing is asked and nothing is saved.
class TSessionSaver : public TObject {
    BW_CLASS(TSessionSaver)
public:
    // What the dialog opens with. `CheckFileName` is the test the dialog runs on "OK" and on
    // "Save && Make Batch File"; the dialog stays open, showing `ErrorText`, while it fails.
    struct TDialogRequest {
        QString FileName;
        QString Filter;
        QString DefaultExt;
        QString Label;
        std::function<TSessionFileNameCheck(const QString& name)> CheckFileName;
    };
    // How the dialog closed: `Accepted` with a name that passed the test, and whether "Save &&
    // Make Batch File" was chosen.
    struct TDialogResult {
        bool Accepted = false;
        QString FileName;
        bool MakeBatchFile = false;
    };
    using TDialogRunner = std::function<TDialogResult(const TDialogRequest& request)>;

    static void SetDialogRunner(TDialogRunner runner);
    static const TDialogRunner& DialogRunner();

    // The session is held, not owned.
    explicit TSessionSaver(TTaskSession& session) : FSession(session) {}

    // True when the session is not blank, is modified, and the user answers Yes to "Save changed session
    // now?" followed by CR LF and the session's caption.
    bool NeedsSave() const;
    // Opens the dialog with the session's file name, its kind's filter and extension and the label;
    // a name that passed the test is saved to with `SaveToFile`. True when the session was saved.
    bool SaveWithDialog();
    // Whether the user asked for a batch file too in the last dialog.
    bool BatchFileWanted() const { return FBatchFileWanted; }

    // "Save Session (" + the caption with every CR LF replaced by two blanks + ")".
    static QString DialogLabel(const TTaskSession& session);
    // The dialog's test of a typed name: trimmed, an empty name is refused ("Please choose/enter
    // Sessoin file."); a name without folder has its blanks replaced by "_" and is placed in the
    // product's folder under the user's documents; a name without extension gets "." +
    // `defaultExt`. An existing file passes; otherwise the file is created empty, and when that
    // fails the name is refused with "Can not create Session file \"<name>\": <reason>, please
    // select another file.".
    static TSessionFileNameCheck CheckFileName(const QString& name, const QString& defaultExt);

private:
    TTaskSession& FSession;
    bool FBatchFileWanted = false;
};

// Installs a save dialog while the scope lives (tests).
class TSessionSaveDialogScope {
public:
    explicit TSessionSaveDialogScope(TSessionSaver::TDialogRunner runner);
    ~TSessionSaveDialogScope();
    TSessionSaveDialogScope(const TSessionSaveDialogScope&) = delete;
    TSessionSaveDialogScope& operator=(const TSessionSaveDialogScope&) = delete;

private:
    TSessionSaver::TDialogRunner FPrevious;
};
