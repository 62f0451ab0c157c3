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
    // Identity detection, then "SET IDENTITY_INSERT " + Q + " ON" when needed (errors dropped).
    void AfterEmptyTable() override;
    // "SET IDENTITY_INSERT " + Q + " OFF" when it was switched on (errors dropped).
    void AfterFinishWork() override;

    // The two catalogue statements that name the identity columns of `schema`.`table` (quotes in the
    // names doubled).
    static QStringList IdentitySqls(const QString& schema, const QString& table);
};
