#pragma once

#include "core/UObjects.h"

#include <QString>
#include <memory>

class TBatchOptions;

// What the batch-file creators need of the "Create Batch File" dialog, and the steps of its OK button
// that need no window. The window layer derives the dialog (`TLogonBatchFileCreateDlg`) and registers
// it in the class registry, so that this layer never names a window class.
class TBatchFileCreateDlg : public TComponent {
    BW_CLASS(TBatchFileCreateDlg)
public:
    ~TBatchFileCreateDlg() override;

    // The options the dialog fills and creates with, owned by the dialog.
    TBatchOptions& Options() const { return *FOptions; }

    // The three file edits.
    virtual QString GetSessionFileText() const = 0;
    virtual void SetSessionFileText(const QString& text) = 0;
    virtual QString GetLogFileText() const = 0;
    virtual void SetLogFileText(const QString& text) = 0;
    virtual QString GetBatchFileText() const = 0;
    virtual void SetBatchFileText(const QString& text) = 0;
    // The caption of the session-file edit ("Session File", or "Task File").
    virtual void SetSessionFileLabel(const QString& text) = 0;
    // Called once the options are complete, so that the dialog shows what depends on them (the logon
    // texts). Nothing here.
    virtual void OptionsChanged() {}
    // Shows the dialog modally and returns its result.
    virtual int ShowModal() = 0;

    // Fills the edits for `sessionFile`: the session file, its log file and its batch file
    // (`TBatchOptions::LogFileFor`, `BatchFileFor`).
    void FillForSessionFile(const QString& sessionFile);
    // The OK steps before the batch file is shown: the edits are copied into the options; a failing
    // `Check` shows its `ErrorText` and creates nothing; otherwise `Create` and, with `announce`, the
    // message "File " + the batch file + " Created.". True when the batch file was created. Write
    // errors are raised.
    bool CreateFromEdits(bool announce = true);

protected:
    TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, TComponent* owner);

private:
    std::unique_ptr<TBatchOptions> FOptions;
};
