#pragma once

#include "session/UItemMapOptions.h"

// The item map of a many-to-one session: it steps through the source tables and tells the one
// destination item whether the current table is the first or the last of the session, since all of
// them are written into one table by one writer. It has no keys.
class TNTo1ItemMapOptions : public TItemMapOptions {
    BW_CLASS(TNTo1ItemMapOptions)
public:
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // Always the same as another many-to-one map.
    bool SameAs(const TDataConvertModel& other) const override;
    // The source set selects its `index`-th table; the destination item learns that it is an item
    // of a many-to-one session, whether `index` is 0 and whether `index` + 1 is the item count.
    void SelectItem(int index) override;
};
