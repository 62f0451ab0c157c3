#pragma once

#include "session/UDataConvertModel.h"

// The destination table of a destination item and how it is loaded: the load type and its key, and
// whether the rows go to the table or into an SQL file.
class TDestTableOptions : public TDataConvertModel {
    BW_CLASS(TDestTableOptions)
public:
    // The values of `SaveTo`.
    static inline const QString SaveToDatabase = QStringLiteral("Database Table");
    static inline const QString SaveToSqlFileText = QStringLiteral("SQL File");

    // A copy of the schema options' value; not saved here.
    QString DestSchema;
    QString DestTable;
    // "Append", "Replace", "Update", "Upsert" (and "Struct Only" for an item of a set).
    QString LoadType;
    // The key column text of "Update" and "Upsert".
    QString UpdateKey;
    // "Database Table" or "SQL File".
    QString SaveTo;
    QString SaveToSqlFile;
    // The SQL file's encoding name ("ANSI", "UTF-8", "UTF-8 + BOM", "Unicode").
    QString SqlToSqlEncoding;

    // Keys "DestTable" (legacy "Table" when empty), "LoadType" (a number: "Append" 0, "Replace" 1,
    // "Update" 2, "Upsert" 3; an empty load type is first set to "Replace"), "UpdateKey" (written only
    // for "Update" and "Upsert"), "SaveTo" (missing: "Database Table"; the legacy boolean key
    // "SaveToSql" makes it "SQL File"), "SaveToSqlFile", "SqlToSqlEncoding". A missing or empty
    // "LoadType" is "Append"; any other text than the four numbers is refused (`ESessionFileError`).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The six texts from `DestTable` to `SqlToSqlEncoding` are equal.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;

    // The number a load type is stored as; -1 for a text without one.
    static int LoadTypeNumber(const QString& loadType);
    // Whether the load type needs `UpdateKey`.
    bool NeedsUpdateKey() const;
    bool SavesToSqlFile() const { return SaveTo == SaveToSqlFileText; }
};
