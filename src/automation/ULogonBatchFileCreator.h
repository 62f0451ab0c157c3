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

private:
    TDBLogonOption* FSourceLogonOption; // not owned
    TDBLogonOption* FTargetLogonOption; // not owned
};
