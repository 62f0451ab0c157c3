#include "session/UDestSchemaOptions.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UIniFile.h"
#include "session/USessionDatabases.h"

TDestSchemaOptions::TDestSchemaOptions() {
    if (const TDBObjectFactory* db = USessionDatabases::TargetDB(); db && db->Dictionary())
        DestSchema = db->Dictionary()->GetDefaultSchema();
}

void TDestSchemaOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("DestSchema"), DestSchema);
    if (CopyIndexesAndConstraints)
        file.WriteBool(section, QStringLiteral("CopyIndexesAndConstraints"), true);
    else
        file.DeleteKey(section, QStringLiteral("CopyIndexesAndConstraints"));
}

void TDestSchemaOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    // A file without the key, or with it empty (hand-written, or from another version), keeps the
    // default schema of the database.
    QString schema = file.ReadString(section, QStringLiteral("DestSchema"));
    if (schema.isEmpty())
        schema = file.ReadString(section, QStringLiteral("Schema"));
    if (!schema.isEmpty())
        DestSchema = schema;
    CopyIndexesAndConstraints = file.ReadBool(section, QStringLiteral("CopyIndexesAndConstraints"), false);
}

bool TDestSchemaOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestSchemaOptions*>(&other);
    return o && DestSchema == o->DestSchema && CopyIndexesAndConstraints == o->CopyIndexesAndConstraints;
}

QString TDestSchemaOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nDestSchema: ") + DestSchema +
           (CopyIndexesAndConstraints ? QStringLiteral("\r\nCopyIndexesAndConstraints: 1") : QString());
}
