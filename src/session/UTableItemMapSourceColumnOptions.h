#pragma once

#include "session/UItemMapSourceColumnOptions.h"

// The source column of a many-to-many map of tables: the pairs start from the selected source tables.
class TTableItemMapSourceColumnOptions : public TItemMapSourceColumnOptions {
    BW_CLASS(TTableItemMapSourceColumnOptions)
public:
    // Restores "IncludeAllSourceItems", then makes the pairs one included pair per name of the
    // comma-delimited "SelectedItems" (while empty: "SelectedTables", then "Tables"), each with an
    // empty destination.
    void LoadFromIni(const TIniFile& file, const QString& section) override;
};
