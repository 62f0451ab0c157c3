#pragma once

#include "db/UUniConnection.h"
#include "db/UUniDataSet.h"
#include "db/UUniParams.h"

#include <functional>
#include <mutex>

// A statement on a connection, with parameters, and the rows it returns.
//
//   TUniQuery q;
//   q.SetConnection(connection);
//   q.SetSQL("select id, name from t where id > :from");
//   q.ParamByName("from").SetAsInteger(10);
//   q.Open();
//   for (; !q.Eof(); q.Next()) use(q.FieldByName("name")->AsString());
//
// Array execution: `Params().SetArraySize(n)`, set item 0..n-1 of every parameter, `Execute()`. The n
// rows run as one call inside a transaction (a savepoint when the caller's transaction is open) and
// are all undone when any row fails; the `EUniError` then names the failed row (`ErrorRow`).
class TUniQuery : public TUniDataSet {
    BW_CLASS(TUniQuery)
public:
    explicit TUniQuery(TComponent* owner = nullptr);
    ~TUniQuery() override;

    void SetConnection(TUniConnection* connection) override;

    const QString& SQL() const { return FSQL; }
    // Closes the query and makes the parameters anew from the markers of `sql` (when `ParamCheck`).
    void SetSQL(const QString& sql);

    // Whether ":name" and "?" in the SQL text are parameters. Scripts switch it off: their text goes to
    // the server as written.
    bool ParamCheck = true;
    // Run the row count statement at open, so that `RecordCount` is the number of all rows at once
    // even for a unidirectional query (statements that begin with SELECT or WITH only).
    bool QueryRecCount = false;
    // Remove trailing blanks of fixed-length character values.
    bool TrimFixedChar = false;
    // Kept for callers that set them; queries of this layer make no updates of their own.
    bool StrictUpdate = true;
    bool SetFieldsReadOnly = true;
    // "FetchAll" = "True": every row is read at open.
    TUniSpecificOptions SpecificOptions;

    TUniParams& Params() { return FParams; }
    TUniParam& ParamByName(const QString& name) { return FParams.ParamByName(name); }

    // Runs the statement. When it returns rows the query is open on its first row; otherwise it stays
    // closed and `RowsAffected` tells how many rows the statement changed. With an array size above 1
    // it runs as an array of that many rows.
    void Execute();
    // Runs the first `iterations` rows of the parameter arrays as one array execution.
    void Execute(int iterations);
    void ExecSQL() { Execute(); }
    // `Execute` for a statement that returns rows.
    void Open() { Execute(); }
    // Whether a statement text begins (after blanks, comments and opening parentheses) with SELECT or
    // WITH: the statements whose rows the query counts at open when `QueryRecCount` is on.
    static bool ReturnsRows(const QString& sql);

    // Prepares the statement on the server now; otherwise the first execution does it.
    void Prepare();
    void UnPrepare();
    bool Prepared() const { return FPrepared; }

    // Asks the driver to stop the statement that runs now on another thread (ODBC lets SQLCancel be
    // called from a second thread while the first waits in SQLExecute). The interrupted execution
    // raises the driver's error. Nothing happens when no statement is allocated.
    void Cancel();

    // Runs `work` (statements on this query's connection) as one all-or-nothing unit: in a transaction
    // of its own, committed at the end, or, inside the caller's transaction, under a savepoint. When
    // `work` raises, everything it did is rolled back and the error raised again.
    void ExecuteAtomically(const std::function<void()>& work);

    // Rows changed by the last execution (summed over all rows of an array); -1 when unknown.
    qint64 RowsAffected() const { return FRowsAffected; }

    void ConnectionClosing() override;

private:
    void RequireConnection() const;
    void EnsureStatement();
    void FreeStatement();
    void ExecuteSingle();
    void ExecuteArray(int iterations);
    void RunArrayChunk(int from, int count, qint64& affected);
    void OpenResult();
    void CountRows(class TUniResult& result);

    QString FSQL;
    TUniParams FParams;
    void* FStatement = nullptr; // SQLHSTMT
    // Guards `FStatement` against `Cancel` from another thread while it is made or freed.
    std::mutex FStatementMutex;
    bool FPrepared = false;
    qint64 FRowsAffected = -1;
    int FSavepointCounter = 0;
    // The columns of the statement as written, when the provider runs it through a statement of its
    // own (see `TUniProvider::ExactRowStatement`); empty otherwise.
    std::vector<TUniColumnInfo> FResultColumns;
};
