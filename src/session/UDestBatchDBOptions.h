#pragma once

#include "session/UDataConvertModel.h"

// How a set of destination tables is loaded: "Replace", "Append" or "Struct Only" (create the tables,
// copy no rows).
class TDestBatchDBOptions : public TDataConvertModel {
    BW_CLASS(TDestBatchDBOptions)
public:
    QString LoadType;

    // Key "LoadType" as text; the legacy values "0" and "1" read as "Replace" and "Append", the three
    // names in any letter case, a missing or empty key as empty; any other text is refused
    // (`ESessionFileError`).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
