#pragma once

#include "writers/UDBWriteExecutor.h"

#include <memory>
#include <vector>

class TDBHelper;

// Writes one row per execution of the load type's statements (insert, update or upsert; a dialect's
// upsert may take two statements, run in order on the same values) with parameters, inside a
// transaction that is committed every `BatchSize` rows (the dialect's commit interval: 100 for SQL
// Server). A refused row raises from `Write`; the rows before and after it are committed at the next
// commit point. Texts of any length are bound whole. A row for which the database reports that no
// row changed (an update that matched nothing) counts in `UnchangedRows`.
//
// The rows written since the last commit are kept (at most `BatchSize` rows), because the server may
// roll the transaction back by itself when a statement fails (a deadlock victim, a trigger that rolls
// back, a full disk) or refuse a commit: those rows are then written again in a new transaction, so
// that every row reported as written is written exactly once. When that fails too, the rows are lost:
// `Write` raises a message that counts them, and `Finish` raises again at the end of the run.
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
    // NULL for the texts `TSqlCreator::IsNullMarker` names; otherwise the value by the column's
    // kind: whole and exact numbers exactly, zero dates as NULL, binary columns the bytes of the
    // hexadecimal text. Raises "TOneByOneExecutor.SetValue " + column name + CR LF + the reason.
    void SetValue(int row, int column, const QString& value) override;
    void SetNull(int row, int column) override;

    // Rows that were written and then lost with a transaction the server ended, in the whole run.
    int LostRowCount() const { return FLostRows; }

private:
    // A row executed since the last commit: its number and its values as received.
    struct TPendingRow {
        int Row = 0;
        TRowValues Values;
        // Counted in `WrittenRows` (the database said it changed a row, or did not say).
        bool Written = false;
    };
    // Takes the pending rows off `WrittenRows`: they are lost with their transaction.
    void UncountPending();

    void ResetRow();
    // Checks the column index and marks the column of the kept row NULL until a value is bound.
    void ClearColumn(int column);
    // Whether `value` stands for NULL in `column` (`TSqlCreator::IsNullMarker`).
    bool IsNullMarker(int column, const QString& value) const;
    // Binds `value` (a text as received, not NULL) to the parameters of `column`.
    void BindColumn(int column, const QString& value);
    // Sets the parameters of `column` to NULL.
    void ClearParams(int column);
    // Runs the row's statements in order; the rows they changed together, or -1 when the database did
    // not say. A failing statement raises the database's error; `FLastSql` is its text.
    qint64 ExecuteRow();
    // Commits the pending rows; when the commit is refused, writes them again and commits once more.
    // `more`: a new transaction follows for the next rows.
    void CommitRows(bool more);
    // After a failed statement: when the server ended the transaction, writes the pending rows again.
    void RecoverTransaction(const QString& cause);
    // Starts a new transaction and executes the pending rows in it again; the reason of the failure, or
    // an empty text.
    QString WritePendingAgain();
    // Raises `EWriteConnectionLost` with `text` when `error` says the connection broke: `rows` rows
    // (the pending ones, and the current one when it was being written) are not known to be written;
    // `committing`: the error ended a commit.
    void ThrowIfConnectionLost(const Exception& error, const QString& text, int rows, bool committing);
    // Counts the pending rows as lost and raises `cause` with their count and `failure`.
    [[noreturn]] void LosePending(const QString& cause, const QString& failure, bool more);

    std::unique_ptr<TDBHelper> FHelper;
    QString FProviderName;
    std::vector<TUniParam*> FParams;
    // The statements after the first one (on queries of their own) and their parameter of each column
    // (null where a statement does not use the column).
    std::vector<std::unique_ptr<TUniQuery>> FMoreQueries;
    std::vector<std::vector<TUniParam*>> FMoreParams;
    // The text of the statement `ExecuteRow` ran last, for the error text of its failure.
    QString FLastSql;
    std::vector<TBindKind> FKinds;
    TRowValues FRow;                    // the current row
    std::vector<TPendingRow> FPending;  // rows executed since the last commit
    int FLostRows = 0;
};
