#pragma once

#include <QByteArray>
#include <QString>

class TConvertSession;
class TConvertSessionFormMapper;
class TSessionManager;

// Saves and loads a wizard's session: joins the session, the wizard's form mapper (which moves
// values between the pages and the option objects and validates the pages) and the session manager
// (which saves with the user).
class TConvertSessionSaveLoadAgent {
public:
    TConvertSessionSaveLoadAgent(TConvertSession& session, TConvertSessionFormMapper& mapper,
                                 TSessionManager& manager);

    // Whether the wizard may close. The pages are copied into the options; a blank session, or one
    // that is what was last saved or opened, closes without a word. Otherwise the question "Save
    // changed session now?" with the session's caption, Yes, No and Cancel: No closes, Cancel keeps
    // the wizard, Yes validates the pages and closes only when the save dialog then saved the
    // session. Errors are shown to the user: one before the question lets the wizard close, one
    // while saving keeps it open, so a session the user wanted saved is not lost by closing.
    bool SaveIfChanged();
    // Validates the pages (invalid: no), copies them into the options and saves with the user's
    // dialog; the answer is whether the session was saved.
    bool SaveAs();
    // The session loads `fileName`; the options are copied into the pages.
    void Load(const QString& fileName);
    // Whether the options differ from what was last saved or opened (a session never saved or
    // opened always differs).
    bool ChangedSinceSaved() const;

private:
    // The options as a session file holds them (every model written to a scratch file).
    QByteArray Snapshot() const;
    void RememberSaved();

    TConvertSession& FSession;
    // `Snapshot` after the last save or load; empty before either.
    QByteArray FSaved;
    TConvertSessionFormMapper& FMapper;
    TSessionManager& FManager;
};
