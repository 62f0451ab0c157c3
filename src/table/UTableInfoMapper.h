#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDBDictionary;
class TDBFieldTypeMap;
class TDBObjectFactory;
class TTableInfo;

// Reads a source table's description from the source catalogue and rewrites it for a destination
// table: its schema and name, default values, type texts, indexes and keys. Used to create a
// destination table from a source table, without asking (`TCreateDestTableCommand`) or through the
// create-table dialog (`TDestTableCreator`).
class TTableInfoMapper : public TObject {
    BW_CLASS(TTableInfoMapper)
public:
    TTableInfoMapper();
    ~TTableInfoMapper() override;

    // The source catalogue `Map` reads (not owned); the run's source database's catalogue
    // (`UDBGlobalStore::SourceDB`) when none is set.
    void SetSourceDictionary(TDBDictionary* dictionary) { FSourceDictionary = dictionary; }
    // The destination database whose server version the type map consults (not owned); the run's
    // target database when none is set.
    void SetDestDatabase(TDBObjectFactory* database);

    // What the person reading the session's log should know about the last `Map`: the catalogue's
    // notes and what the destination cannot express.
    QStringList Notes;
    // Whether `Map` also reads the source table's indexes and constraints (`ReadConstraints`) and
    // keeps what the destination can express of them.
    bool CopyConstraints = false;

    // The types as passed in (a type key or a provider name) and their lower-cased keys ("mssql").
    QString SourceDBType() const { return FSourceDBType; }
    QString DestDBType() const { return FDestDBType; }
    QString SourceKey() const { return FSourceKey; }
    QString DestKey() const { return FDestKey; }
    TDBFieldTypeMap& TypeMap() const { return *FTypeMap; }

    // The description of `sourceSchema`.`sourceTable` from the source catalogue, renamed to
    // `destSchema`.`destTable` and rewritten by `MapTableInfo`. The caller owns it. Raises the
    // catalogue's error, and an error naming the table when the catalogue finds no columns for it.
    std::unique_ptr<TTableInfo> Map(const QString& sourceDBType, const QString& sourceSchema,
                                    const QString& sourceTable, const QString& destDBType,
                                    const QString& destSchema, const QString& destTable);

    // Rewrites `info` (a source description) for the destination, in this order:
    // - defaults, from the last column to the first, become `SimplifyDefaultValue` of themselves;
    //   function calls and other expressions are marked in `ExpressionDefaults`. Between databases of
    //   different types an expression means nothing to the destination, so it is dropped (logged),
    //   except CURRENT_TIMESTAMP, which both understand;
    // - `FieldTypes` become the type map's destination types;
    // - an index that includes a column whose mapped type contains "(max)" (any case) is dropped,
    //   whatever the number of its columns, and those columns lose their primary-key marks ("false"),
    //   since the server refuses such indexes and keys;
    // - every identity column becomes a primary-key column ("-1");
    // - for a description with its constraints (`HasConstraints`): between databases of the same type
    //   the defaults become the source's own expressions, and foreign keys that refer to the source
    //   table's schema refer to the destination schema (`sourceSchema`, `info.SchemaName`); between
    //   databases of different types CHECK constraints and foreign keys are left out, noted.
    void MapTableInfo(TTableInfo& info, const QString& sourceDBType, const QString& destDBType,
                      const QString& sourceSchema = QString());

    // The value of a catalogue's default text (see `UDefaultValueText::Analyze`): ((0)) gives 0,
    // ((1.5)) 1.5, ('abc') and (N'abc') abc, ('') an empty text (no default), (getdate()) getdate().
    // Logs "TTableInfoMapper.SimplifyDefaultValue: " + `text` + " => " + the result.
    QString SimplifyDefaultValue(const QString& text) const;

private:
    void SetTypes(const QString& sourceDBType, const QString& destDBType);
    void MapDefaults(TTableInfo& info) const;
    void DropMaxIndexes(TTableInfo& info) const;
    void MapConstraints(TTableInfo& info, const QString& sourceSchema);
    TDBDictionary* SourceDictionary() const;

    QString FSourceDBType;
    QString FDestDBType;
    QString FSourceKey;
    QString FDestKey;
    std::unique_ptr<TDBFieldTypeMap> FTypeMap;
    TDBDictionary* FSourceDictionary = nullptr; // not owned
};
