/*
 * Stores the five option pointers exactly as given, owning none, and reads the error allowance
 * from the misc options when there are any.
 */
#include "engine/UConvertItem.h"

#include "session/UConvertMiscOptions.h"

void TConvertItem::SetOptions(TConvertTypeOptions* typeOptions, TDataConvertModel* sourceOptions,
                              TDataConvertModel* destOptions, TConvertRowsSelectOptions* rowsSelectOptions,
                              TConvertMiscOptions* miscOptions) {
    FTypeOptions = typeOptions;
    FSourceOptions = sourceOptions;
    FDestOptions = destOptions;
    FRowsSelectOptions = rowsSelectOptions;
    FMiscOptions = miscOptions;
}

int TConvertItem::GetErrorsToAllow() const {
    return FMiscOptions ? FMiscOptions->ErrorsToAllow : 0;
}
