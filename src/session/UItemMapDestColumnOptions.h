#pragma once

#include "session/UDataConvertModel.h"
#include "session/UItemMapItem.h"

#include <QList>

class TDestSetOptions;
class TSourceSetOptions;

// The destination column of a many-to-many item map: the destination of each pair, its column map,
// and the creation of a destination table that does not exist yet. This base does nothing and keeps
// names unchanged.
class TItemMapDestColumnOptions : public TDataConvertModel {
    BW_CLASS(TItemMapDestColumnOptions)
public:
    // The pairs, shared with the map and its source column (not owned).
    QList<TItemMapItem>* Items = nullptr;
    TSourceSetOptions* SourceSet = nullptr; // not owned
    TDestSetOptions* DestSet = nullptr;     // not owned

    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Applies the column map of the pair of `sourceTable` to the current source and destination items.
    virtual void ApplyFieldsMap(const QString& sourceTable);
    // Makes sure the destination `name` exists; returns the name to use.
    virtual QString PrepareDestTable(const QString& name);
    // Completes the current destination table after its rows were copied.
    virtual void FinishTable() {}
    // Completes the run after its last item; the lines for the session's log. Nothing here.
    virtual QStringList FinishRun() { return {}; }
    // The lines for the session's log gathered since the last call; none here.
    virtual QStringList TakeNotes() { return {}; }
    // The destination of the `index`-th pair.
    virtual QString GetDestName(int index) const;
};
