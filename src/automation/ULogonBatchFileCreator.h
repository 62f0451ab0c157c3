#pragma once

#include "app/UObjects.h"

class TDBLogonOption;

// Writes batch files that run a session file with the saved logons of both databases.
class TLogonBatchFileCreator : public TObject {
    BW_CLASS(TLogonBatchFileCreator)
public:
    TLogonBatchFileCreator(TDBLogonOption* sourceLogonOption, TDBLogonOption* targetLogonOption)
        : FSourceLogonOption(sourceLogonOption), FTargetLogonOption(targetLogonOption) {}

    TDBLogonOption* SourceLogonOption() const { return FSourceLogonOption; }
    TDBLogonOption* TargetLogonOption() const { return FTargetLogonOption; }
    // A side whose database objects were replaced (another database type) hands in its new settings.
    void SetSourceLogonOption(TDBLogonOption* option) { FSourceLogonOption = option; }
    void SetTargetLogonOption(TDBLogonOption* option) { FTargetLogonOption = option; }

private:
    TDBLogonOption* FSourceLogonOption; // not owned
    TDBLogonOption* FTargetLogonOption; // not owned
};
