#pragma once

#include "table/UTableCreator.h"

// SQLite's table creator. Tables have no schema (the description's schema is not written); index
// names are unique per database, so they carry the table name. An identity column becomes INTEGER
// PRIMARY KEY AUTOINCREMENT when it is the table's only primary-key column or the table has no primary
// key; SQLite allows AUTOINCREMENT nowhere else, so an identity column inside a longer primary key is
// written as a plain column.
class TSqliteTableCreator : public TTableCreator {
    BW_CLASS(TSqliteTableCreator)
public:
    TSqliteTableCreator();

    std::unique_ptr<TDBHelper> CreateHelper() override;
    // INTEGER for an identity column that carries the key (SQLite's row id); the type otherwise,
    // without a "(MAX)" length, which SQLite refuses.
    QString GetColumnType(const QString& type) const override;
    // The quoted constant, or " DEFAULT (" + the expression + ") ".
    QString GetDefaultClause() const override;
    // " PRIMARY KEY AUTOINCREMENT" for an identity column that can carry the key; empty otherwise.
    QString GetIdentityClause() const override;
    bool IndexNamesPerTable() const override { return false; }
    // SQLite keeps the names beginning "sqlite_" for itself (the indexes of UNIQUE constraints are
    // named sqlite_autoindex_...): such a name loses that beginning.
    QString IndexBaseName(const QString& indexName) const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
    bool SupportsAutoIncrement() const override { return true; }

private:
    bool IdentityCarriesKey() const;
};
