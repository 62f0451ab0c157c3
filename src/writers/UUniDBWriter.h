#pragma once

#include "writers/UDBWriter.h"

#include <memory>

class TDBWriteExecutor;
class TUniConnection;
class TUniQuery;

// The database writer over the access layer. `BeforeWork` checks and prepares the table (refusing an
// update key that names no destination column before anything else, emptying it for a Replace load,
// the dialect's preparations), chooses the write mode and creates the executor; the row calls go to
// the executor; `AfterWork` finishes the executor (committing) and undoes the preparations.
//
// Write modes: "one_by_one" (`TOneByOneExecutor`), "batch_operate" (`TBatchOperateExecutor`); any other
// kind gives the one-by-one executor.
class TUniDBWriter : public TDBWriter {
    BW_CLASS(TUniDBWriter)
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    // The 0-based number of the next row within the run.
    int RowIndex = 0;
    // Set by a failed pre-check.
    bool SkipWork = false;
    // The executor kind chosen by `ChooseWriteMode`.
    QString WriteMode;
    // Set by the destination when a Replace load's table was emptied before the run, ahead of the other
    // tables of the session (a table that others refer to can only be emptied after them): `BeforeWork`
    // then does not empty it again. `EmptyError` is the message of an emptying that failed; such a table
    // receives no row, and `BeforeWork` raises the message.
    bool TableEmptied = false;
    QString EmptyError;

    // Gives the destination connection to the writer's query.
    void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const;
    TUniQuery* Query() const { return FQuery.get(); }
    TDBWriteExecutor* Executor() const { return FExecutor.get(); }

    // Raises "FieldNames is not init." without destination columns, the update key refusal, the
    // pre-check's error, the emptying's error (the delete statement and the database's message) and
    // the executor's errors; when it raises after the preparations, they are undone again.
    void BeforeWork() override;
    void AfterWork() override;
    void BeginRecord() override;
    void SetValue(int index, const QString& value) override;
    void SetNull(int index) override;
    void SetValueType(int index, const QString& type) override;
    // Hands the row to the executor; the row counts as handed over even when the executor raises.
    void Write() override;
    // True unless the write mode is "one_by_one" or "simple_upsert".
    bool IsBatchMode() const override;
    QString GetBadLines() const override;
    QString GetBatchErrorText() const override;
    int GetFailedCount() const override;
    QList<TRowValues> GetBadRows() const override;
    // Executes the rows not yet executed; `RowIndex` starts again at 0 whatever happens.
    void FlushBatch() override;
    // The executors' count of rows that changed nothing, over every executor since `BeforeWork`.
    int GetUnchangedCount() const override;
    qint64 GetWrittenCount() const override;
    // Completes the executor at work (its rows are executed and committed, identity insert is switched
    // off) and starts a new one for the table description's current columns, after the same checks as
    // `BeforeWork` but without emptying the table. Nothing before `BeforeWork`.
    void ColumnsChanged() override;
    // "To Table: " + the qualified table name.
    QString GetDestDescription() const override;

    // "one_by_one" here.
    virtual void ChooseWriteMode();
    virtual void CheckBeforeWork();
    virtual void AfterEmptyTable();
    virtual void AfterFinishWork();

    // The executor of write mode `kind`.
    static std::unique_ptr<TDBWriteExecutor> NewExecutor(const QString& kind);

    // Empties the table for a Replace load: the truncate, and when that fails the delete; raises the
    // delete's statement error text when both fail.
    virtual void EmptyTable();

protected:
    // Runs `sql` (no parameters) on the writer's query.
    void ExecOnQuery(const QString& sql);
    bool IsLoadType(const char* loadType) const;

private:
    TDBWriteExecutor& RequireExecutor() const;
    // Raises without destination columns, for a key that is no column, and the pre-check's error.
    void CheckColumns();
    // The dialect's preparations (`AfterEmptyTable`), the write mode and a new executor, initialised;
    // the preparations are undone when that fails.
    void StartExecutor();
    // The unchanged rows of the executors that are no longer at work.
    int FUnchangedBefore = 0;
    // Rows written by the executors of this run that are gone (a change of columns, `AfterWork`).
    qint64 FWrittenBefore = 0;

    std::unique_ptr<TUniQuery> FQuery;
    std::unique_ptr<TDBWriteExecutor> FExecutor;
};
