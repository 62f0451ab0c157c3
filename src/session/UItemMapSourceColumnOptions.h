#pragma once

#include "session/UDataConvertModel.h"
#include "session/UItemMapItem.h"

#include <QList>

class TSourceSetOptions;

// The source column of a many-to-many item map: the source tables of the pairs, and the state of the
// wizard's choice to include all source tables.
class TItemMapSourceColumnOptions : public TDataConvertModel {
    BW_CLASS(TItemMapSourceColumnOptions)
public:
    // The pairs, shared with the map and its destination column (not owned).
    QList<TItemMapItem>* Items = nullptr;
    TSourceSetOptions* SourceSet = nullptr; // not owned
    bool IncludeAllSourceItems = true;

    // Key "IncludeAllSourceItems" ("1"/"0"; missing: true).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // Not compared: the choice only serves the wizard.
    bool SameAs(const TDataConvertModel& other) const override;
};
