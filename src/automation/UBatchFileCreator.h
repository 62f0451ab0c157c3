#pragma once

#include "core/UObjects.h"

#include <QString>
#include <memory>

class TBatchFileCreateDlg;

// Opens the "Create Batch File" dialog, empty or for a session file. Derived creators make the
// dialog and give its options what they need.
class TBatchFileCreator : public TObject {
    BW_CLASS(TBatchFileCreator)
public:
    // The argument name the dialog's options use for the session file; empty keeps "session".
    QString CommandKey;

    // A new dialog, owned by the caller.
    virtual std::unique_ptr<TBatchFileCreateDlg> NewDialog() = 0;

    // Opens the dialog with empty edits.
    void CreateBatchFile();
    // Opens the dialog with the edits filled for `sessionFile` (`TBatchFileCreateDlg::FillForSessionFile`).
    void CreateBatchFileFor(const QString& sessionFile);
};
