#include "session/UDestSchemaOptions.h"

#include "app/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "platform/UIniFile.h"
#include "session/USessionDatabases.h"

TDestSchemaOptions::TDestSchemaOptions() {
    if (const TDBObjectFactory* db = USessionDatabases::TargetDB(); db && db->Dictionary())
        DestSchema = db->Dictionary()->GetDefaultSchema();
}

void TDestSchemaOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("DestSchema"), DestSchema);
}

void TDestSchemaOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    // A file without the key, or with it empty (hand-written, or from another version), keeps the
    // default schema of the database.
    QString schema = file.ReadString(section, QStringLiteral("DestSchema"));
    if (schema.isEmpty())
        schema = file.ReadString(section, QStringLiteral("Schema"));
    if (!schema.isEmpty())
        DestSchema = schema;
}

bool TDestSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestSchemaOptions*>(&other);
    return o && DestSchema == o->DestSchema;
}

QString TDestSchemaOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nDestSchema: ") + DestSchema;
}
