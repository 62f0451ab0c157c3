/*
 * Holds the window-free part of the batch-file dialog: it fills the three file edits from a
 * session file, and on OK copies them into the owned options, checks them and creates the batch
 * file. The edits are reached only through the abstract getters and setters that the window layer
 * implements.
 */
#include "automation/UBatchFileCreateDlg.h"

#include "automation/UBatchOptions.h"
#include "platform/UUserPrompt.h"

TBatchFileCreateDlg::TBatchFileCreateDlg(std::unique_ptr<TBatchOptions> options, TComponent* owner)
    : TComponent(owner), FOptions(std::move(options)) {}

TBatchFileCreateDlg::~TBatchFileCreateDlg() = default;

void TBatchFileCreateDlg::FillForSessionFile(const QString& sessionFile) {
    SetSessionFileText(sessionFile);
    // The log and batch file names are both derived from the session file, so anything typed into
    // those edits before is overwritten.
    SetLogFileText(TBatchOptions::LogFileFor(sessionFile));
    SetBatchFileText(TBatchOptions::BatchFileFor(sessionFile));
}

bool TBatchFileCreateDlg::CreateFromEdits(bool announce) {
    TBatchOptions& options = Options();
    options.SessionFile = GetSessionFileText();
    options.LogFile = GetLogFileText();
    options.BatchFile = GetBatchFileText();
    if (!options.Check()) {
        TUserPrompt::ShowMessage(options.ErrorText);
        return false;
    }
    options.Create();
    if (announce)
        TUserPrompt::ShowMessage(QStringLiteral("File ") + options.BatchFile + QStringLiteral(" Created."));
    return true;
}
