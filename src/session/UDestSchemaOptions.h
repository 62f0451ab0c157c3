#pragma once

#include "session/UDataConvertModel.h"

// The schema of the target database that the destination table (or the set's tables) lie in.
class TDestSchemaOptions : public TDataConvertModel {
    BW_CLASS(TDestSchemaOptions)
public:
    // Starts with the target catalogue's default schema.
    TDestSchemaOptions();

    QString DestSchema;
    // Whether tables the session creates get the source table's indexes and constraints too (unique
    // constraints, CHECKs, foreign keys, defaults as the source's expressions). Off unless a session
    // asks for it, so sessions made before keep doing what they did.
    bool CopyIndexesAndConstraints = false;

    // Key "DestSchema" (when empty, the legacy key "Schema" is read; when both are missing or empty, the
    // default schema stays), and "CopyIndexesAndConstraints" ("1" when on; the key is removed when off).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
