#pragma once

#include "session/UItemMapDestColumnOptions.h"

#include <memory>
#include <utility>

class TCreateDestTableCommand;
class TDBObjectFactory;
class TTableCreateHelper;

// The destination column of a many-to-many map of tables: the pairs ("TableMaps"), the column map of
// each source table ("FieldsMaps"), and the creation of a destination table that the target schema
// lacks, from the source table's description (or a query's mapped columns).
class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
    BW_CLASS(TTableItemMapDestColumnOptions)
public:
    TTableItemMapDestColumnOptions();
    ~TTableItemMapDestColumnOptions() override;

    // Source table = fields map string, one pair per source table with a stored column map.
    QList<std::pair<QString, QString>> FieldsMaps;
    // The current destination table was created by `PrepareDestTable`.
    bool TableCreated = false;

    TTableCreateHelper& Helper() const { return *FHelper; }
    TCreateDestTableCommand& Command() const { return *FCommand; }

    // "TableMaps": one entry per pair, joined by "|": the included flag ("-1"/"0"), ";", source,
    // ";", destination. "FieldsMaps": the "table=string" pairs as one comma-delimited text.
    void SaveToIni(TIniFile& file, const QString& section) override;
    // "TableMaps", when present, replaces the pairs by one included pair per entry whose flag is
    // true (a text without ";" is read with "#" as ";"); "FieldsMaps" (the "#" rule too) has every
    // double quote removed and is split at "," into its pairs.
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The same pairs and the same fields map strings, in order.
    bool SameAs(const TDataConvertModel& other) const override;

    // For a created table: the source item selects all its columns, the destination item takes one
    // column per column of the new table, and the pair's string is stored under `sourceTable`.
    // Otherwise the stored string of `sourceTable` is applied (none: an empty selection, so all
    // columns are copied).
    void ApplyFieldsMap(const QString& sourceTable) override;
    // Creates `name` in the destination schema when the schema lacks it (from the source table, or
    // from a query's mapped columns) and returns the created table's name; otherwise `name`.
    QString PrepareDestTable(const QString& name) override;
    // Runs the index statements held back for a table created for the current item; one that fails is
    // noted with its statement and message, and the rows stay.
    void FinishTable() override;
    // Creates the foreign keys of the tables the run created (with the source's constraints); the
    // notes of those that failed.
    QStringList FinishRun() override;
    // The creation command's notes and those of `FinishTable`.
    QStringList TakeNotes() override;

    // The stored string of `sourceTable`; empty without one.
    QString FieldsMapOf(const QString& sourceTable) const;
    void SetFieldsMap(const QString& sourceTable, const QString& text);

private:
    std::unique_ptr<TTableCreateHelper> FHelper;
    std::unique_ptr<TCreateDestTableCommand> FCommand;
    TDBObjectFactory* FCommandDB = nullptr; // the target database `FCommand` is bound to; not owned
    QStringList FNotes;
};
