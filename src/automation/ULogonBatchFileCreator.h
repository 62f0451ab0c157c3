#pragma once

#include "automation/UBatchFileCreator.h"

class TDBLogonOption;

// Writes batch files that run a session file with the saved logons of both databases: its dialog's
// options (`TLogonBatchOptions`) store the two logons into the session file.
class TLogonBatchFileCreator : public TBatchFileCreator {
    BW_CLASS(TLogonBatchFileCreator)
public:
    // The class registry name of the window layer's dialog.
    static QString DialogQualifiedName() {
        return QStringLiteral("ULogonBatchFileCreateDlg.TLogonBatchFileCreateDlg");
    }

    TLogonBatchFileCreator(TDBLogonOption* sourceLogonOption, TDBLogonOption* targetLogonOption)
        : FSourceLogonOption(sourceLogonOption), FTargetLogonOption(targetLogonOption) {}

    TDBLogonOption* SourceLogonOption() const { return FSourceLogonOption; }
    TDBLogonOption* TargetLogonOption() const { return FTargetLogonOption; }
    // A side whose database objects were replaced (another database type) hands in its new settings.
    void SetSourceLogonOption(TDBLogonOption* option) { FSourceLogonOption = option; }
    void SetTargetLogonOption(TDBLogonOption* option) { FTargetLogonOption = option; }

    // The registered dialog, whose options must be `TLogonBatchOptions`: they get the two logons; when
    // `CommandKey` is "task" (any letter case) the session-file label reads "Task File" and the
    // options' `CommandKey` becomes "task". Raises the class registry's error when no dialog is
    // registered (a run without windows).
    std::unique_ptr<TBatchFileCreateDlg> NewDialog() override;

private:
    TDBLogonOption* FSourceLogonOption; // not owned
    TDBLogonOption* FTargetLogonOption; // not owned
};
