/*
 * Both entry points take a fresh dialog from NewDialog, optionally prefill it for a session file,
 * and show it modally.
 */
#include "automation/UBatchFileCreator.h"

#include "automation/UBatchFileCreateDlg.h"

void TBatchFileCreator::CreateBatchFile() {
    std::unique_ptr<TBatchFileCreateDlg> dialog = NewDialog();
    dialog->ShowModal();
}

void TBatchFileCreator::CreateBatchFileFor(const QString& sessionFile) {
    std::unique_ptr<TBatchFileCreateDlg> dialog = NewDialog();
    dialog->FillForSessionFile(sessionFile);
    dialog->ShowModal();
}
