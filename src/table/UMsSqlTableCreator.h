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
    // " IDENTITY".
    QString GetIdentityClause() const override;
    void FillDataTypes() override;
    void FillNoKeyTypes() override;
    int GetMaxFieldNameLength() const override { return 128; }
    bool SupportsAutoIncrement() const override { return true; }
};
