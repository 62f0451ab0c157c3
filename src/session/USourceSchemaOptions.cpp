#include "session/USourceSchemaOptions.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UIniFile.h"
#include "session/USessionDatabases.h"
#include "session/USessionValueText.h"

TSourceSchemaOptions::TSourceSchemaOptions() {
    if (const TDBObjectFactory* db = USessionDatabases::SourceDB(); db && db->Dictionary()) {
        SourceSchema = db->Dictionary()->CurrentSchema;
        if (SourceSchema.isEmpty())
            SourceSchema = db->Dictionary()->GetDefaultSchema();
    }
}

void TSourceSchemaOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("SourceSchema"), SourceSchema);
    USessionValueText::WriteBoolKey(file, section, QStringLiteral("ShowViews"), ShowViews);
}

void TSourceSchemaOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    // A file without the key, or with it empty (hand-written, or from another version), keeps the
    // default schema of the database.
    QString schema = file.ReadString(section, QStringLiteral("SourceSchema"));
    if (schema.isEmpty())
        schema = file.ReadString(section, QStringLiteral("Schema"));
    if (!schema.isEmpty())
        SourceSchema = schema;
    ShowViews = USessionValueText::ReadBoolKey(file, section, QStringLiteral("ShowViews"));
    FTablesStale = true;
}

bool TSourceSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceSchemaOptions*>(&other);
    return o && SourceSchema == o->SourceSchema && ShowViews == o->ShowViews;
}

void TSourceSchemaOptions::Refresh() {
    FTablesStale = true;
}

const QStringList& TSourceSchemaOptions::Tables() {
    if (FTablesStale)
        RebuildTables();
    return FTables;
}

QString TSourceSchemaOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSourceSchema: ") + SourceSchema +
           QStringLiteral(", ShowViews: ") + (ShowViews ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSourceSchemaOptions::RebuildTables() {
    TDBObjectFactory* db = USessionDatabases::SourceDB();
    if (!USessionDatabases::IsConnected(db))
        return;
    FTables = db->Dictionary()->GetTables(SourceSchema);
    if (ShowViews)
        FTables << db->Dictionary()->GetViews(SourceSchema);
    FTablesStale = false;
}
