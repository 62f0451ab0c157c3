#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

// The schema a table source reads from, and whether its views are offered beside its tables.
class TSourceSchemaOptions : public TDataConvertModel {
    BW_CLASS(TSourceSchemaOptions)
public:
    // Starts with the source catalogue's current schema, or its default schema when none is current.
    TSourceSchemaOptions();

    QString SourceSchema;
    bool ShowViews = false;
    // The tables of `SourceSchema`, followed by its views when `ShowViews`, as the catalogue lists
    // them; it serves the wizard. A load or `Refresh` leaves the list to be read again from the
    // catalogue when it is next asked for while the source database is connected: a run that never
    // shows it never lists the catalogue (a listing of every table costs seconds on some servers).
    const QStringList& Tables();

    // Keys "SourceSchema" (when empty, the legacy key "Schema" is read; when both are missing or empty,
    // the default schema stays) and "ShowViews".
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // `Tables` is read again when next asked for.
    void Refresh() override;
    QString GetDescription() const override;

    // Rebuilds `Tables` from the source catalogue now; nothing while the source database is not
    // connected.
    void RebuildTables();

private:
    QStringList FTables;
    // Whether `FTables` is to be read again from the catalogue.
    bool FTablesStale = true;
};
