#pragma once

#include "session/UDataConvertModel.h"

// The table a table source reads, with copies of its schema's settings.
class TSourceTableOptions : public TDataConvertModel {
    BW_CLASS(TSourceTableOptions)
public:
    QString SourceTable;
    // Copies of the schema options' `SourceSchema` and `ShowViews`; not saved here.
    QString SourceSchema;
    bool ShowViews = false;

    // Key "SourceTable" (when empty, the legacy key "Table" is read).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The table names are equal.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
