#pragma once

#include "session/UDataConvertModel.h"

// Which rows of each item are copied: all of them, or, with "Part", at most `LoadRows` rows after
// skipping `SkipRows`.
class TConvertRowsSelectOptions : public TDataConvertModel {
    BW_CLASS(TConvertRowsSelectOptions)
public:
    // "All" or "Part" as the wizard offers them; empty until set.
    QString LoadRowsType;
    // Rows to copy; the wizard stores 0 with "All".
    int LoadRows = 0;
    // Rows skipped before copying.
    int SkipRows = 0;

    // Whether rows are selected: `LoadRowsType` is "Part" in any letter case. Otherwise the two
    // counts are ignored.
    bool IsPart() const;

    // Keys "LoadRowsType", "LoadRows", "SkipRows" (missing: empty, 0, 0).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
