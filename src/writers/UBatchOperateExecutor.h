#pragma once

#include "db/UDBHelper.h"
#include "writers/UDBWriteExecutor.h"
#include "writers/USqlCreator.h"

#include <memory>
#include <vector>

class TUniConnection;

// Writes rows in batches of `BatchSize` rows (100 to 1000 rows by the columns' cost), each batch
// executed as one all-or-nothing unit. A batch travels by the road its database takes fastest (the
// dialect helper's `GetBatchInsertRoad`): as a parameter array of one parameter set per row, or as
// multi-row INSERT ... VALUES statements of at most 1000 rows and of at most the database's parameter
// limit, with typed parameters (prepared once per shape: the full statement and a shorter last one)
// or with the exact literals of the retry (over a table of values where the database takes one, so
// that each column's typed expression is written once a statement). When a batch fails, its rows are
// written again one by one as statements with inline literals, so that every good row is written
// exactly once and only the refused rows are lost to the bad file. The retry statements are built from
// the values kept for the batch only when it fails.
// On the road of literals, a batch runs on a thread of its own while the next one is read and built
// (`Overlap`): the connection is used by that thread alone until the batch has ended, and the batch's
// outcome is taken (rows counted, or the failed batch written again row by row) before the next batch
// goes, so batches still reach the database one after the other, each whole or not at all.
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
    // NULL for the texts `TSqlCreator::IsNullMarker` names; otherwise the value by the column's
    // kind (dates as given, parentheses kept). Raises "TBatchOperateExecutor.SetValue " + column name
    // + CR LF + the reason.
    void SetValue(int row, int column, const QString& value) override;
    void SetNull(int row, int column) override;
    // Kept with the row: the literals give a column that keeps the type of each value (sql_variant) its
    // value as that type.
    void SetValueType(int row, int column, const QString& type) override;

    // The road of this run's batches (set by `Init` from the dialect helper).
    TDBHelper::TBatchInsertRoad Road = TDBHelper::TBatchInsertRoad::ParameterArray;
    // Rows per multi-row statement (set by `Init`): 1000, or fewer when the statement's parameters
    // would pass the database's limit. A statement is also cut before its texts pass 64 MB.
    int StatementRows = 0;

    // Whether a batch of literals may run while the next one is built: only over a connection that has
    // no other result open (a reader's over the same connection) and outside the caller's transaction.
    bool Overlap = true;
    // The `Overlap` of the executors made on the calling thread from now on (on by default). A run that
    // copies several tables at once turns it off on its pairs' threads: the pairs keep the database
    // busy already, and each would hold a second batch in memory.
    static void SetOverlapOnThisThread(bool on);

    // The rows not yet executed.
    int StoredRowCount() const { return FStoredCount; }
    // The array size for a total column cost: up to 19 1000, 20-24 800, 25-29 600, 30-34 500, 35-39 400,
    // 40-44 300, 45-49 200, 50 and more 100 (a date column costs 2, a large-object column 5, any other
    // 1).
    static int BatchSizeForCost(int cost);

    // The multi-row statement of literals of the stored rows `from` to `from + count - 1` over a table
    // of values (where the database takes one, see `Init`): each column's typed expression is written
    // once, around the table's column, and only for the columns whose literals need one; without any
    // such column (and none NULL in every row), a plain multi-row INSERT ... VALUES, which the server
    // types by the same rules.
    // Empty where the literals of a column could not stand together in one column of a table of values
    // without changing a value: the table's column takes one type for all its rows, so exact numbers
    // whose digits together pass 38 or a number in exponent form beside exact numbers could be rounded.
    // Such statements keep the typed expression around every value.
    QString ValuesTableStatement(int from, int count);

private:
    struct TFlight;

    // Takes the outcome of the batch in flight, builds the stored rows' statements and sends them, on a
    // thread of their own where the connection allows (`Overlap`). Raises "Write error at index: " +
    // the refused rows (of the batch that landed and of this one) after every row was sent.
    void ExecuteBatch(int rows);
    // Executes the stored rows here and now; a failure is handled (`HandleFailure`).
    void ExecuteNow(int rows);
    bool CanOverlap() const;
    // Sends the stored rows' statements on a thread of their own; their values stay with them.
    void Launch(std::vector<QString> statements, int rows);
    // Waits for the batch in flight: its rows are counted, or its failure is handled with its own rows
    // and row numbers. `notSent`: the rows stored after it, lost with it when the connection broke.
    void Land(int notSent);
    // A failed batch of `rows` stored rows: raises `EWriteConnectionLost` (with the `notSent` rows
    // after it) or `EItemFailure`, or writes the rows again one by one (`RetryStoredRows`).
    void HandleFailure(const Exception& error, int rows, int notSent);
    // The rows of the statement that starts at stored row `from` (of `rows`): at most `StatementRows`,
    // cut before their texts pass 64 MB (`bytes`: their UTF-16 size).
    int StatementRowsFrom(int from, int rows, qint64& bytes) const;
    // The multi-row statements of literals of the stored rows.
    std::vector<QString> LiteralStatements(int rows);
    void ClearReport();
    // Raises "Write error at index: " + the rows refused since `ClearReport`.
    void ThrowIfRefused();
    // Runs the stored rows as multi-row statements in one all-or-nothing unit; the rows changed, or -1
    // when the database did not say.
    qint64 ExecuteRowStatements(int rows);
    // The prepared statement of `count` rows, its parameters set from the stored rows from `from` on.
    TUniQuery& BindRowsStatement(int from, int count);
    // The retry's literal values part of a stored row: CR LF + " (" + literals + ") ".
    QString LiteralRowText(const TRowValues& row);
    // Writes the stored rows of a failed batch again as statements of literals, except the rows at the
    // array indexes `committed`, which the server has written already: the rows in halves, each half
    // as one all-or-nothing statement and a failing half split again, down to single rows, which are
    // refused one by one (numbered, recorded and kept for the bad file as they would be row by row;
    // `ThrowIfRefused` reports them); while more than 3 in 8 of the last rows written again were
    // refused, rows go one by one. Raises `EItemFailure` when a statement fails for the database itself
    // rather than for its rows.
    void RetryStoredRows(int rows, const std::vector<int>& committed);
    // The `count` stored rows from slot `from` of a failed batch of `rows` rows; `knownToFail`: they
    // failed together already, so they are split at once.
    void RetryRows(int rows, int from, int count, bool knownToFail);
    // The stored row of slot `slot` alone; a refusal is counted and recorded.
    void RetryRow(int rows, int slot);
    // Notes a row written again (`refused` or not) among the last outcomes of the retry.
    void NoteRetryOutcome(bool refused);
    // Whether more than 3 in 8 of the last rows written again (at least 8) were refused.
    bool RefusalsDense() const;
    // Counts `rows` rows executed of which the database said `changed` changed a row (-1: it did not
    // say): `WrittenRows` and `UnchangedRows`.
    void CountChanged(int rows, qint64 changed);
    // The stored row of the next free slot, its column `column` marked as set by the row in progress.
    TRowValues& SlotRow(int column);
    // The stored row of the next free slot; when the row in progress starts with it, every column unset
    // and NULL.
    TRowValues& StartRow();

    std::unique_ptr<TUniQuery> FRetryQuery;
    // The prepared multi-row statements: of `StatementRows` rows, and of the last shorter count used.
    std::unique_ptr<TUniQuery> FFullRowsQuery;
    std::unique_ptr<TUniQuery> FShortRowsQuery;
    // The statement over a table of values: whether this run may use it, its head ("insert into T
    // (columns) select "), each column's typed expression over the table's column, and its tail
    // (") as v (c0, c1, ...)").
    bool FFromValues = false;
    // Whether no column of the statement needs its typed expression (the dialect reads every literal
    // exactly into its column): the rows then go into a plain multi-row INSERT ... VALUES, which the
    // server types by the same rules as a table of values.
    bool FPlainValues = false;
    QString FValuesHead;
    QStringList FValuesColumns;
    QString FValuesTail;
    // The literals of one statement, row after row (reused).
    std::vector<QString> FCells;
    // Reused by `LiteralRowText`.
    QStringList FLiterals;
    std::vector<bool> FWhole;
    std::vector<bool> FAllLiterals;
    std::vector<TBindKind> FKinds;
    std::vector<TRowValues> FRows; // the values of the rows not yet executed, by array slot
    // The batch in flight and its rows' values (kept for its retry).
    std::unique_ptr<TFlight> FFlight;
    std::vector<TRowValues> FFlightRows;
    TSqlTemplate FRowParts;
    int FStoredCount = 0;
    // The numbers of the rows refused in the retry in progress, each after a blank.
    QString FFailedList;
    // The outcomes of the last rows of the batch in retry written again (a bit a row, set for a refused
    // row, the latest lowest) and how many of them there are.
    unsigned FRetryOutcomes = 0;
    int FRetryOutcomeCount = 0;
    bool FRowStarted = false;
    // The columns the row in progress has set (a value or NULL).
    std::vector<bool> FSet;
};
