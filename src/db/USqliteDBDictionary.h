#pragma once

#include "db/UUniDBDictionary.h"

// SQLite's catalogue, read from SQLite's own tables and pragmas. SQLite has no schemas: schema
// arguments are ignored and `HasSchemas` is false. Tables and views come from sqlite_master (SQLite's
// internal tables left out), columns with their declared types, nullability, defaults and primary key
// from pragma table_info, indexes from pragma index_list and index_info. An identity column is the
// INTEGER PRIMARY KEY column of a table declared with AUTOINCREMENT. Table descriptions have the same
// shape as SQL Server's: primary-key columns marked, the primary key's own index not listed.
class TSqliteDBDictionary : public TUniDBDictionary {
    BW_CLASS(TSqliteDBDictionary)
public:
    // Columns, declared types (as declared, such as nvarchar(50) or INTEGER; empty for a column
    // declared without one), not-null flags, defaults as SQLite reports them, primary-key columns and
    // the identity column.
    void ReadColumns(const QString& schema, const QString& table, TTableInfo& info) override;
    // The indexes other than the primary key's, in the order they were created, each with its columns
    // in index order; unique constraints are listed as unique indexes.
    void ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) override;
    // Descending index columns (pragma index_xinfo), unique constraints (indexes of origin "u"), CHECK
    // constraints from the table's declaration, foreign keys (pragma foreign_key_list; SQLite keeps no
    // names for them, so they are named "fk_" + table + "_" + their number) and the defaults as
    // declared.
    void ReadConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    // The CHECK constraints of a CREATE TABLE statement: constraint name (or "ck_" + `table` + "_" + n
    // for a check without name) = the expression inside its parentheses.
    static TNameValueList CheckConstraintsOf(const QString& createSql, const QString& table);
    // The primary key when it has one column, then the column of every one-column unique index.
    QStringList GetUniqueKeyFields(const QString& schema, const QString& table) override;
    // Tables ("TABLE") or views ("VIEW") in the order they were created.
    QStringList GetObjectNames(const QString& schema, const QString& objectType) override;
    // From pragma foreign_key_list of every table (declared keys, whether or not SQLite enforces them
    // on the connection).
    QList<TForeignKeyLink> GetForeignKeyLinks(const QString& schema) override;
};
