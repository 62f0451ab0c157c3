#include "automation/ULogonBatchFileCreator.h"

#include "automation/UBatchFileCreateDlg.h"
#include "automation/ULogonBatchOptions.h"
#include "platform/URttiUtil.h"

std::unique_ptr<TBatchFileCreateDlg> TLogonBatchFileCreator::NewDialog() {
    std::unique_ptr<TBatchFileCreateDlg> dialog =
        TRttiUtil::CreateAs<TBatchFileCreateDlg>(DialogQualifiedName());
    auto* options = TRttiUtil::Cast<TLogonBatchOptions>(&dialog->Options(), TBatchOptions::StaticClassName());
    options->SourceLogonOption = FSourceLogonOption;
    options->TargetLogonOption = FTargetLogonOption;
    if (CommandKey.compare(QStringLiteral("task"), Qt::CaseInsensitive) == 0) {
        dialog->SetSessionFileLabel(QStringLiteral("Task File"));
        options->CommandKey = QStringLiteral("task");
    }
    dialog->OptionsChanged();
    return dialog;
}
