#pragma once

#include "table/UTableCreator.h"

// SQL Server's table creator: its type choices, 128-character names, DEFAULT and IDENTITY clauses.
class TMsSqlTableCreator : public TTableCreator {
    BW_CLASS(TMsSqlTableCreator)
public:
    TMsSqlTableCreator();

    std::unique_ptr<TDBHelper> CreateHelper() override;
    // " DEFAULT '" + the default with its single quotes doubled + "' "; for an expression default
    // " DEFAULT " + a function call + " " (" DEFAULT getdate() "), other expressions in parentheses.
    QString GetDefaultClause() const override;
    // " IDENTITY(seed,increment)" when the column's seed and increment are known, else " IDENTITY".
    QString GetIdentityClause() const override;
    // The widest size of the type's family: decimal(38,10), varchar(MAX), nvarchar(MAX) for the
    // character types, varbinary(MAX) for the binary ones, seven fraction digits for times.
    QString WidestType(const QString& baseType) const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
    int GetMaxFieldNameLength() const override { return 128; }
    bool SupportsAutoIncrement() const override { return true; }
    bool SupportsClusteredIndexes() const override { return true; }
    bool SupportsIncludedColumns() const override { return true; }
    bool SupportsFilteredIndexes() const override { return true; }
    bool AddsConstraintsLater() const override { return true; }
};
