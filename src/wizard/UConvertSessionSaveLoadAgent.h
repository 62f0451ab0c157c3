#pragma once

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

    // The pages are copied into the options; when the session needs no save (not changed, blank, or
    // the user answers No to "Save changed session now?"), yes; otherwise the pages are validated
    // and, when valid, saved with the user's dialog; the answer is the validation's. Errors are
    // shown to the user: one before the question answers yes, one while saving answers no, so a
    // session the user wanted saved is not lost by closing.
    bool SaveIfChanged();
    // Validates the pages (invalid: no), copies them into the options and saves with the user's
    // dialog; the answer is whether the session file exists afterwards.
    bool SaveAs();
    // The session loads `fileName`; the options are copied into the pages.
    void Load(const QString& fileName);

private:
    TConvertSession& FSession;
    TConvertSessionFormMapper& FMapper;
    TSessionManager& FManager;
};
