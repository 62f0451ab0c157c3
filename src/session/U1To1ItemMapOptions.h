#pragma once

#include "session/UItemMapOptions.h"

// The item map of a one-to-one session: one item on each side, nothing to map and no keys.
class T1To1ItemMapOptions : public TItemMapOptions {
    BW_CLASS(T1To1ItemMapOptions)
public:
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // Always the same as another one-to-one map.
    bool SameAs(const TDataConvertModel& other) const override;
    // The source set's selection (which leaves its one item current).
    void SelectItem(int index) override;
};
