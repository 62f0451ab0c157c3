#pragma once

#include "writers/UDBWriteExecutor.h"
#include "writers/USqlCreator.h"

#include <memory>
#include <vector>

// Writes rows in arrays of `BatchSize` parameter sets (100 to 1000 rows by the columns' cost), each
// array executed as one all-or-nothing unit. When an array fails, its rows are written again one by
// one as statements with inline literals, so that every good row is written exactly once and only the
// refused rows are lost to the bad file. The retry statements are built from the values kept for the
// array only when it fails.
class TBatchOperateExecutor : public TDBWriteExecutor {
    BW_CLASS(TBatchOperateExecutor)
public:
    TBatchOperateExecutor();
    ~TBatchOperateExecutor() override;

    // "insert into " + Q + " (" + columns + ") " CR LF "  values": the head of every retry statement.
    QString InlineHead;
    // CR LF + " (" + the parameter expressions + ") ": one row of a retry statement.
    QString RowTemplate;

    void Init() override;
    void Finish() override;
    void BeginRow() override;
    void Write(int row) override;
    void Flush() override;
    // NULL for "null", "(null)" and the column's NULLIF text; otherwise the value by the column's
    // kind (dates as given, parentheses kept). Raises "TBatchOperateExecutor.SetValue " + column name
    // + CR LF + the reason.
    void SetValue(int row, int column, const QString& value) override;
    void SetNull(int row, int column) override;

    // The rows not yet executed.
    int StoredRowCount() const { return FStoredCount; }
    // The array size for a total column cost: up to 19 1000, 20-24 800, 25-29 600, 30-34 500, 35-39 400,
    // 40-44 300, 45-49 200, 50 and more 100 (a date column costs 2, a large-object column 5, any other
    // 1).
    static int BatchSizeForCost(int cost);

private:
    void ExecuteBatch(int rows);
    // Writes the stored rows one by one as inline statements, except the rows at the array indexes
    // `committed`, which the server has written already.
    void RetryStoredRows(int rows, const std::vector<int>& committed);
    TRowValues& SlotRow(int column);

    std::unique_ptr<TUniQuery> FRetryQuery;
    std::vector<TBindKind> FKinds;
    std::vector<TRowValues> FRows; // the values of the rows not yet executed, by array slot
    TSqlTemplate FRowParts;
    int FStoredCount = 0;
    bool FRowStarted = false;
};
