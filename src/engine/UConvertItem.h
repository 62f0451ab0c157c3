#pragma once

#include "app/UObjects.h"

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDataConvertModel;

// The one work item of a copy session: the options of the item the session selected for the next
// run. The session creates it once and points it at each item in turn; the row converter reads
// it. It holds no option object of its own.
class TConvertItem : public TObject {
    BW_CLASS(TConvertItem)
public:
    // Points the item at the options of the current item; none is owned.
    void SetOptions(TConvertTypeOptions* typeOptions, TDataConvertModel* sourceOptions,
                    TDataConvertModel* destOptions, TConvertRowsSelectOptions* rowsSelectOptions,
                    TConvertMiscOptions* miscOptions);

    TConvertTypeOptions* TypeOptions() const { return FTypeOptions; }
    // The current source item's options.
    TDataConvertModel* SourceOptions() const { return FSourceOptions; }
    // The current destination item's options.
    TDataConvertModel* DestOptions() const { return FDestOptions; }
    TConvertRowsSelectOptions* RowsSelectOptions() const { return FRowsSelectOptions; }
    TConvertMiscOptions* MiscOptions() const { return FMiscOptions; }

    // Whether the session has more than one included item.
    bool IsMultiItem = false;

    // The misc options' error allowance; 0 (no limit) without misc options.
    int GetErrorsToAllow() const;

private:
    TConvertTypeOptions* FTypeOptions = nullptr;             // not owned
    TDataConvertModel* FSourceOptions = nullptr;             // not owned
    TDataConvertModel* FDestOptions = nullptr;               // not owned
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr; // not owned
    TConvertMiscOptions* FMiscOptions = nullptr;             // not owned
};
