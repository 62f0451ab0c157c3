#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;
class TTableCreator;

// Creates destination tables without asking anyone, for sessions that copy many tables: from a source
// table through `TTableInfoMapper`, or from a query's mapped field list. The item map of a many-to-many
// session holds one per session, bound to the target database.
class TCreateDestTableCommand : public TObject {
    BW_CLASS(TCreateDestTableCommand)
public:
    TCreateDestTableCommand();
    ~TCreateDestTableCommand() override;

    // Takes the SQL executor of `destDatabase` (not owned) and makes a table creator for its type key,
    // given that executor. Raises the class registry's error for a type without a table creator.
    void Create(TDBObjectFactory* destDatabase);
    // The source catalogue `CreateTableFromSource` reads (not owned); the run's source database's when
    // none is set.
    void SetSourceDictionary(TDBDictionary* dictionary) { FSourceDictionary = dictionary; }

    // Whether tables made from source tables get the source's indexes and constraints too (see
    // `TTableInfoMapper::CopyConstraints`); foreign keys then wait for `CreateForeignKeys`.
    bool CopyIndexesAndConstraints = false;

    TSqlExecutor* Executor() const { return FExecutor; }
    TTableCreator* Creator() const { return FCreator.get(); }

    // Maps the source table's description to `destSchema`.`destTable` and runs its CREATE TABLE; the
    // index statements wait in the creator for `CreateIndexes`. Returns the description's table name
    // (`destTable`). Mapping and creation errors are raised; no description stays behind, and a table
    // that was not created leaves no index statements waiting.
    QString CreateTableFromSource(const QString& sourceDBType, const QString& sourceSchema,
                                  const QString& sourceTable, const QString& destDBType,
                                  const QString& destSchema, const QString& destTable);
    // Creates `schema`.`CleanTableName(table)` with one column per line of `fields` ("column=type
    // text"; a line without "=" is a column without a type, which gets the creator's default type),
    // each named `CleanFieldName` of its name, without key or identity, NOT NULL when its name (before
    // cleaning) is in `notNullFields`. Blank lines are skipped; a line whose name cleans to nothing
    // raises. Returns the cleaned table name.
    QString CreateTableFromFields(const QString& schema, const QString& table, const QStringList& fields,
                                  const QStringList& notNullFields = {});
    // Runs the index statements held back by the last `CreateTableFromSource`, once: they are dropped
    // afterwards, also when one fails (its error is raised), so a later call sends nothing again.
    void CreateIndexes();
    // Adds the foreign keys of every table created since the last call, once every table holds its
    // rows. A key the database refuses (rows without a parent, a parent table that is missing) is
    // noted with its statement and message; the rows stay. Returns the notes.
    QStringList CreateForeignKeys();
    // The foreign-key statements waiting for `CreateForeignKeys`.
    const QStringList& PendingForeignKeys() const { return FForeignKeySqls; }
    // Creates `schema` in the destination database when it does not exist there (noted with its
    // statement); nothing for databases without schemas. The creating calls above do this first.
    void EnsureSchema(const QString& schema);
    // The lines the session's log should show about the creations since the last call (a schema
    // created, a type written wider than the source's, what the destination cannot express), and
    // forgets them.
    QStringList TakeNotes();

private:
    void RequireCreator(const char* operation) const;

    TSqlExecutor* FExecutor = nullptr; // not owned
    std::unique_ptr<TTableCreator> FCreator;
    TDBObjectFactory* FDestDatabase = nullptr;  // not owned
    TDBDictionary* FSourceDictionary = nullptr; // not owned
    QStringList FNotes;
    QStringList FForeignKeySqls;
};
