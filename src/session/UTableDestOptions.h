#pragma once

#include "session/UDestOptions.h"

#include <memory>

class TDBTableStruct;
class TDestSchemaOptions;
class TDestTableOptions;
class TSqlWriter;
class TUniDBWriter;

// A table of the target database as the destination item, or an SQL file that receives the
// statements that would load it. It holds the destination table's structure, restricted to the
// column map's columns with their formats and NULLIF texts, and the two writers between which it
// chooses: the database writer and the SQL file writer.
class TTableDestOptions : public TDestOptions {
    BW_CLASS(TTableDestOptions)
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    TDestSchemaOptions* Schema() const { return FSchema.get(); }
    TDestTableOptions* Table() const { return FTable.get(); }
    TDBTableStruct* TableStruct() const { return FTableStruct.get(); }
    // Made by the target conversion factory for each preparation of the writer, so it is always bound
    // to the current target connection; null before.
    TUniDBWriter* DBWriter() const { return FDBWriter.get(); }
    TSqlWriter* SqlWriter() const { return FSqlWriter.get(); }

    // The schema's key, the table's keys, then "DestFields": one entry per column, joined by "|",
    // each the name, ";", the column's database type, ";", its format, ";", its NULLIF text.
    void SaveToIni(TIniFile& file, const QString& section) override;
    // Reads the keys back; "DestFields" (or the legacy "Fields") replaces the column lists when
    // present (see `ParseDestFields`).
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The schema, the table's texts, and the texts of `DestFields`, `Formats` and `NullIfs`.
    bool SameAs(const TDataConvertModel& other) const override;
    // Empties the structure; with a table named, reads it from the target database and restricts it
    // to `DestFields` with `Formats` and `NullIfs` (when columns are mapped).
    void Refresh() override;
    QString GetDescription() const override;

    // Makes the database writer (the SQL file writer lives as long as the object).
    void CreateWriters() override;
    void FreeWriters() override;
    // The SQL file writer when the rows are saved to an SQL file that is named, given the path, the
    // encoding and the structure; else the database writer, given the structure.
    void PrepareWriter() override;
    // Without a column map, later sources of a many-to-one session are matched by name again: their
    // columns may differ from the first one's.
    bool NeedsRefreshAfterNTo1First() const override { return DestFields.isEmpty(); }
    // `MatchSourceColumns` for the later source; the writer at work is told when the columns change.
    // When they cannot be matched, the columns stay those of the writer and the error passes on.
    void RefreshAfterNTo1First(const QStringList& sourceColumns) override;
    // Without a column map and with a table read, the structure's `MatchSourceColumns`.
    void MatchSourceColumns(const QStringList& sourceColumns) override;
    // False for the load type "Struct Only".
    bool CopiesRows() const override;
    // The SQL file's path when saving to an SQL file; else "DB: " + the target database name +
    // ", Table: " + schema + "." + table (the table alone without a schema); empty without a table.
    QString GetDestText() const override;
    // `DestTable` trimmed.
    QString GetTableName() const override;
    void FillDefaultFields() override;

    // Parses a "DestFields" text into `options`' column lists (emptied first). The field separator is
    // ";" when the text holds one, else the first of ",", "#", "*" that occurs, else ";". Entries
    // are separated by "|"; an entry of fewer than 3 parts raises
    // "TTableDestOptions.LoadFromFile, Parse Fields Error.". Of 4 parts or more, parts 1, 3 and 4
    // are name, format and NULLIF; of 3 parts, parts 1 and 3 are name and NULLIF.
    static void ParseDestFields(const QString& text, TDestOptions& options);
    // The "DestFields" text of the lists.
    QString DestFieldsText() const;

protected:
    // Date columns, and number columns, keep a format.
    bool AcceptsFormat(const QString& name) const override;

private:
    std::unique_ptr<TDestSchemaOptions> FSchema;
    std::unique_ptr<TDestTableOptions> FTable;
    std::unique_ptr<TDBTableStruct> FTableStruct;
    std::unique_ptr<TUniDBWriter> FDBWriter;
    std::unique_ptr<TSqlWriter> FSqlWriter;
};
