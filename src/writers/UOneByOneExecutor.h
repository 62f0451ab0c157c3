#pragma once

#include "writers/UDBWriteExecutor.h"

#include <memory>
#include <vector>

class TDBHelper;

// Writes one row per execution of the load type's statement (insert, update or upsert) with
// parameters, inside a transaction that is committed every `BatchSize` rows (the dialect's commit
// interval: 100 for SQL Server). A refused row raises from `Write`; the rows before and after it are
// committed at the next commit point. Texts of any length are bound whole.
class TOneByOneExecutor : public TDBWriteExecutor {
    BW_CLASS(TOneByOneExecutor)
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;

    // The date values of the current row, for the log when one of the first rows fails.
    QString DateLog;
    // Whether the connection's provider option "UseUnicode" is true. Texts are bound as Unicode in
    // every case.
    bool UseUnicode = false;

    void SetQuery(TUniQuery* query) override;
    void Init() override;
    void Finish() override;
    void BeginRow() override;
    void Write(int row) override;
    // NULL for "null", "(null)" and the column's NULLIF text; otherwise the value by the column's
    // kind: whole and exact numbers exactly, zero dates as NULL, binary columns the bytes of the
    // hexadecimal text. Raises "TOneByOneExecutor.SetValue " + column name + CR LF + the reason.
    void SetValue(int row, int column, const QString& value) override;
    void SetNull(int row, int column) override;

private:
    std::unique_ptr<TDBHelper> FHelper;
    QString FProviderName;
    std::vector<TUniParam*> FParams;
    std::vector<TBindKind> FKinds;
};
