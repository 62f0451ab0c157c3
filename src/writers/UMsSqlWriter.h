#pragma once

#include "writers/UUniDBWriter.h"

// The SQL Server writer: arrays for Append and Replace loads (one row per statement for update and
// upsert loads, and for tables with a binary large-object column), refusal of tables with a timestamp
// column, and identity insert switched on for the run when a destination column is an identity
// column.
class TMsSqlWriter : public TUniDBWriter {
    BW_CLASS(TMsSqlWriter)
public:
    // True when a destination column is an identity column of the destination table.
    bool HasIdentityField = false;

    void ChooseWriteMode() override;
    // Raises "Cannot insert an explicit value into a timestamp column." when some column's type text
    // is "timestamp".
    void CheckBeforeWork() override;
    // Identity detection, then "SET IDENTITY_INSERT " + Q + " ON" when needed (errors dropped). A
    // table whose identity seed is NULL (`IdentitySeedSql`: it has no identity column, or the login
    // cannot see it, when the catalogue statements find none either) skips the catalogue statements.
    void AfterEmptyTable() override;
    // "SET IDENTITY_INSERT " + Q + " OFF" when it was switched on (errors dropped).
    void AfterFinishWork() override;

    // The two catalogue statements that name the identity columns of `schema`.`table` (quotes in the
    // names doubled).
    static QStringList IdentitySqls(const QString& schema, const QString& table);
    // "select IDENT_SEED(N'" + the qualified table name (quotes doubled) + "')".
    static QString IdentitySeedSql(const QString& qualifiedTable);

private:
    // False when the destination table's identity seed is NULL; true when it is not, or when the
    // server could not say.
    bool MayHaveIdentity();
};
