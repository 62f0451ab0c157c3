/*
 * Runs one SQL statement on an ODBC statement handle of a connection, either once or as a
 * parameter array, and opens a result when the statement returns rows. `SetSQL` stores the text
 * and parses its parameters. `Prepare` allocates the handle and prepares the text, or the
 * provider's exact-row statement in its place. `Execute` sends one row through `ExecuteSingle`,
 * which can run a count query first and then drains the results, or more than one row through
 * `ExecuteArray`. That path splits the rows into parts by byte size and runs every part inside
 * `ExecuteAtomically`. The handle is assigned and freed under `FStatementMutex` so that `Cancel`
 * from another thread never reaches a freed handle.
 */
#include "db/UUniQuery.h"

#include "db/UOdbcUtil.h"
#include "db/UUniCommittedRows.h"
#include "db/UUniCursor.h"
#include "db/UUniParamBinder.h"
#include "db/UUniProvider.h"
#include "log/ULog.h"

#include <QRegularExpression>

namespace {
SQLHSTMT Stmt(void* handle) { return static_cast<SQLHSTMT>(handle); }

// Parameter arrays are sent in parts of at most this many bytes of values; all parts run in the same
// transaction, so the array stays all-or-nothing.
constexpr qint64 kMaxArrayBytes = 64LL * 1024 * 1024;

// Drops every trailing run of whitespace and semicolons, even when they alternate, so that the
// text can sit inside the count subquery: "select 1; \n;" becomes "select 1".
QString WithoutTrailingSemicolons(QString sql) {
    qsizetype end = sql.size();
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    sql.truncate(end);
    return sql;
}

// Builds a new error that says which row failed, 1-based. Index 3 of 10 reads "row 4 of 10", and a
// negative row says the driver named none. The SQL state, native error, row and committed rows are
// kept.
EUniError WithRow(const EUniError& error, int row, int rows) {
    const QString note = row >= 0 ? QStringLiteral("The array execution was rolled back; row %1 of %2 failed.").arg(row + 1).arg(rows)
                                  : QStringLiteral("The array execution was rolled back; the driver did not say which row failed.");
    QString text = error.Message() + QStringLiteral("\r\n") + note;
    if (!error.CommittedRows().empty())
        text += QStringLiteral(" The server had ended the transaction itself: %1 later rows ran outside it and were "
                               "committed.")
                    .arg(error.CommittedRows().size());
    EUniError result(text, error.SqlState(), error.NativeError(), row);
    result.SetCommittedRows(error.CommittedRows());
    return result;
}
} // namespace

bool TUniQuery::ReturnsRows(const QString& sql) {
    static const QRegularExpression start(QStringLiteral("^(?:\\s|--[^\\n]*\\n|/\\*.*?\\*/|\\()*(select|with)\\b"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return start.match(sql).hasMatch();
}

TUniQuery::TUniQuery(TComponent* owner) : TUniDataSet(owner) {}

// The result is closed before the handle is freed, since the result's cursor reads from that
// handle.
TUniQuery::~TUniQuery() {
    Close();
    FreeStatement();
}

// Setting the same connection again keeps the open result. Any other connection first closes the
// result and frees the handle, which belonged to the old connection.
void TUniQuery::SetConnection(TUniConnection* connection) {
    if (connection == Connection())
        return;
    Close();
    FreeStatement();
    TUniDataSet::SetConnection(connection);
}

// New text invalidates the preparation. Parameters are parsed from the text only when `ParamCheck`
// is set and are cleared otherwise.
void TUniQuery::SetSQL(const QString& sql) {
    Close();
    UnPrepare();
    FSQL = sql;
    if (ParamCheck)
        FParams.Parse(sql);
    else
        FParams.Clear();
}

void TUniQuery::RequireConnection() const {
    if (!Connection())
        throw EUniError(QStringLiteral("The query has no connection."));
    if (!Connection()->Connected())
        throw EUniError(QStringLiteral("The connection is not open."));
}

// The handle is allocated outside the lock and only the assignment is guarded. If allocation
// fails, `Check` throws before the assignment and `FStatement` stays null.
void TUniQuery::EnsureStatement() {
    if (FStatement)
        return;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    UOdbcUtil::Check(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(Connection()->Handle()), &stmt), SQL_HANDLE_DBC,
                     Connection()->Handle(), QStringLiteral("SQLAllocHandle"));
    const std::lock_guard<std::mutex> lock(FStatementMutex);
    FStatement = stmt;
}

// Frees under the same lock `Cancel` takes. `FPrepared` is reset because the preparation lived on
// the freed handle.
void TUniQuery::FreeStatement() {
    if (!FStatement)
        return;
    const std::lock_guard<std::mutex> lock(FStatementMutex);
    SQLFreeHandle(SQL_HANDLE_STMT, Stmt(FStatement));
    FStatement = nullptr;
    FPrepared = false;
}

// May be called from another thread while a statement runs, hence the lock around the handle
// check.
void TUniQuery::Cancel() {
    const std::lock_guard<std::mutex> lock(FStatementMutex);
    if (FStatement)
        SQLCancel(Stmt(FStatement));
}

void TUniQuery::ConnectionClosing() {
    Close();
    FreeStatement();
}

// A no-op once prepared, apart from the connection and commit-mode checks that run every time.
// With `ParamCheck` the text sent is the one with ODBC markers; otherwise it is `FSQL` as written.
void TUniQuery::Prepare() {
    RequireConnection();
    Connection()->SettleCommitMode();
    EnsureStatement();
    if (FPrepared)
        return;
    const TUniProvider* provider = Connection()->Provider();
    const TTextCoding coding = provider->TextCoding();
    const QString sql = ParamCheck ? FParams.OdbcSql() : FSQL;
    SQLHSTMT stmt = Stmt(FStatement);
    UOdbcUtil::Check(UOdbcUtil::Prepare(stmt, sql, coding), SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLPrepare"),
                     coding);
    FResultColumns.clear();
    if (ReturnsRows(FSQL)) {
        // A provider may read the rows through a statement of its own that keeps every value exact; the
        // columns stay those of the statement as written.
        SQLSMALLINT columns = 0;
        if (UOdbcUtil::Succeeded(SQLNumResultCols(stmt, &columns)) && columns > 0) {
            std::vector<TUniColumnInfo> described = TUniCursor::DescribeColumns(stmt, provider);
            // The exact statement is prepared on the same handle and replaces the first one. The
            // described columns are kept, so the cursor reports the columns of the statement as
            // written.
            const QString exact = provider->ExactRowStatement(sql, described);
            if (!exact.isEmpty()) {
                UOdbcUtil::Check(UOdbcUtil::Prepare(stmt, exact, coding), SQL_HANDLE_STMT, FStatement,
                                 QStringLiteral("SQLPrepare"), coding);
                FResultColumns = std::move(described);
            }
        }
    }
    FPrepared = true;
}

// `SQL_CLOSE` ends any open cursor but keeps the handle for the next `Prepare`.
void TUniQuery::UnPrepare() {
    if (FStatement && FPrepared)
        SQLFreeStmt(Stmt(FStatement), SQL_CLOSE);
    FPrepared = false;
    FResultColumns.clear();
}

// An array size of one or less runs a single execution.
void TUniQuery::Execute() { Execute(FParams.ArraySize()); }

void TUniQuery::Execute(int iterations) {
    Close();
    RequireConnection();
    // -1 stands for "unknown" until an execution sets a count.
    FRowsAffected = -1;
    if (iterations <= 1)
        ExecuteSingle();
    else
        ExecuteArray(iterations);
}

void TUniQuery::ExecuteSingle() {
    Connection()->ReleaseOpenResults(this);
    Connection()->SettleCommitMode();
    Prepare();
    qint64 knownCount = -1;
    QString countError;
    if (QueryRecCount && ReturnsRows(FSQL)) {
        // The count runs before the statement, while the connection has no open result.
        TUniQuery count;
        count.ParamCheck = ParamCheck;
        count.SetConnection(Connection());
        count.SetSQL(Connection()->Provider()->CountSql(WithoutTrailingSemicolons(FSQL)));
        // Bounded by both parameter lists, although both are parsed from the same text.
        for (int p = 0; p < FParams.Count() && p < count.FParams.Count(); ++p) {
            count.FParams[p].SetDataType(FParams[p].DataType());
            const TUniParamValue& value = FParams[p].Item(0);
            if (std::holds_alternative<std::monostate>(value))
                count.FParams[p].Clear();
            else
                std::visit(
                    [&count, p](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<V, QString>)
                            count.FParams[p].SetAsString(v);
                        else if constexpr (std::is_same_v<V, qint64>)
                            count.FParams[p].SetAsLargeInt(v);
                        else if constexpr (std::is_same_v<V, double>)
                            count.FParams[p].SetAsFloat(v);
                        else if constexpr (std::is_same_v<V, bool>)
                            count.FParams[p].SetAsBoolean(v);
                        else if constexpr (std::is_same_v<V, TSQLTimeStamp>)
                            count.FParams[p].SetAsSQLTimeStamp(v);
                        else if constexpr (std::is_same_v<V, QByteArray>)
                            count.FParams[p].SetAsBytes(v);
                    },
                    value);
        }
        // A failing count does not stop the statement: its message is kept on the result as
        // `RecordCountError`. An empty count result counts as 0.
        try {
            count.UniDirectional = true;
            count.Open();
            knownCount = count.Eof() ? 0 : count.Fields(0)->AsLargeInt();
        } catch (const Exception& e) {
            countError = e.Message();
        }
    }
    SQLHSTMT stmt = Stmt(FStatement);
    // Binds the first row only, as one iteration.
    TUniParamBinder binder(FParams, *Connection()->Provider(), stmt, 0, 1);
    binder.BindAll();
    bool hasRows = false;
    try {
        // Parameters are reset on success and on failure alike, so that no binding made here stays
        // on the handle after this call.
        FRowsAffected =
            UOdbcUtil::DrainResults(stmt, SQLExecute(stmt), true, &hasRows, Connection()->Provider()->TextCoding());
    } catch (...) {
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        throw;
    }
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    if (!hasRows) {
        // Ends the statement's work in the driver (SQLite keeps a table lock until then).
        SQLFreeStmt(stmt, SQL_CLOSE);
        return;
    }
    // `knownCount` stays -1 when no count was asked for or the count failed.
    OpenResult();
    Result()->KnownRecordCount = knownCount;
    Result()->RecordCountError = countError;
    if (SpecificOptions.IsTrue(QStringLiteral("FetchAll")))
        Result()->ReleaseCursor();
}

void TUniQuery::OpenResult() {
    // `FResultColumns` is empty unless `Prepare` substituted an exact-row statement.
    auto cursor = std::make_unique<TUniCursor>(Stmt(FStatement), Connection()->Provider(), FetchRows, FResultColumns);
    // For providers that end an early-closed result only by freeing the handle: `FreeStatement`
    // clears `FPrepared`, so the next `Prepare` allocates and prepares again.
    if (Connection()->Provider()->EarlyCloseFreesStatement())
        cursor->OnEarlyClose = [this] { FreeStatement(); };
    auto result = std::make_unique<TUniResult>(cursor->Columns(), TrimFixedChar);
    result->Cursor = std::move(cursor);
    result->Caching = !UniDirectional;
    SetResult(std::move(result));
}

// Has three outcomes. Without a caller's transaction it opens its own and commits or rolls it
// back. Inside one it wraps the work in a savepoint. If the provider refused the savepoint because
// the transaction had done no work yet, a failure rolls back the whole transaction.
void TUniQuery::ExecuteAtomically(const std::function<void()>& work) {
    RequireConnection();
    TUniConnection* connection = Connection();
    const TUniProvider* provider = connection->Provider();
    const bool ownTransaction = !connection->InTransaction();
    QString savepoint;
    bool savepointSet = false;
    if (ownTransaction) {
        connection->StartTransaction();
    } else {
        // The counter makes each call's name distinct: bw_array_1, then bw_array_2 on the same
        // query.
        savepoint = QStringLiteral("bw_array_%1").arg(++FSavepointCounter);
        if (provider->SavepointSql(savepoint).isEmpty())
            throw EUniError(QStringLiteral("Parameter arrays inside a transaction need savepoints, which the %1 "
                                           "provider does not have.")
                                .arg(provider->ProviderName()));
        try {
            connection->ExecSQL(provider->SavepointSql(savepoint));
            savepointSet = true;
        } catch (const EUniError& error) {
            // A savepoint refused before the transaction did any work leaves nothing of the caller's to
            // keep: a failure rolls the (empty) transaction back. Any other refusal stops the array
            // before it runs, since it could not be undone alone.
            if (!provider->SavepointRefusedBeforeWork(error.NativeError()))
                throw;
        }
    }
    try {
        work();
    } catch (...) {
        try {
            if (ownTransaction) {
                connection->Rollback();
            } else if (savepointSet) {
                connection->ExecSQL(provider->RollbackToSavepointSql(savepoint));
                if (!provider->ReleaseSavepointSql(savepoint).isEmpty())
                    connection->ExecSQL(provider->ReleaseSavepointSql(savepoint));
            } else {
                // No savepoint was set, so the whole (still empty) transaction is rolled back. A
                // new one is then started so the caller still finds a transaction open.
                connection->Rollback();
                connection->StartTransaction();
            }
        } catch (const Exception&) {
            // The rollback's own failure must not hide the error that caused it.
        }
        throw;
    }
    if (ownTransaction) {
        connection->Commit();
    } else if (savepointSet && !provider->ReleaseSavepointSql(savepoint).isEmpty()) {
        connection->ExecSQL(provider->ReleaseSavepointSql(savepoint));
    }
}

// Byte sizes decide the parts, and row indexes in errors are absolute across the parts.
void TUniQuery::ExecuteArray(int iterations) {
    TUniConnection* connection = Connection();
    connection->ReleaseOpenResults(this);
    connection->SettleCommitMode();
    Prepare();
    qint64 affected = 0;
    try {
        ExecuteAtomically([this, iterations, &affected] {
            int from = 0;
            while (from < iterations) {
                // Parts of at most kMaxArrayBytes, every row in some part, at least one row per part.
                int count = 0;
                qint64 bytes = 0;
                // A row is always taken when the part is still empty, so every part holds at least
                // one row. With 40 MB rows, row 0 takes 40 MB and row 1 would make 80 MB, which
                // exceeds the limit; each part then holds a single row.
                while (from + count < iterations) {
                    const qint64 row = ParamRowBytes(FParams, from + count);
                    if (count > 0 && bytes + row > kMaxArrayBytes)
                        break;
                    bytes += row;
                    ++count;
                }
                // `affected` grows across the parts and is stored only when the whole array
                // succeeded.
                RunArrayChunk(from, count, affected);
                from += count;
            }
        });
    } catch (const EUniError& error) {
        // A commit whose answer was lost is raised as it is: whether the rows were written is unknown.
        if (error.CommitOutcomeUnknown())
            throw;
        // No row is to blame when the connection broke: the server undoes the array with the
        // connection.
        if (const std::optional<EUniError> broken = connection->BrokenConnectionError(error))
            throw EUniError(broken->Message() + QStringLiteral("\r\nThe connection broke during the array execution, "
                                                               "which the server rolls back."),
                            broken->SqlState(), broken->NativeError());
        // Any other error gets the failing row and the rollback note added.
        throw WithRow(error, error.ErrorRow(), iterations);
    }
    FRowsAffected = affected;
}

// Runs rows `from` to `from + count - 1` of the parameter arrays and adds their affected rows to
// `affected`. Errors carry the absolute row `from + r`.
void TUniQuery::RunArrayChunk(int from, int count, qint64& affected) {
    SQLHSTMT stmt = Stmt(FStatement);
    const TUniProvider* provider = Connection()->Provider();
    TUniParamBinder binder(FParams, *provider, stmt, from, count);
    if (!provider->NativeParameterArrays()) {
        // Rows one at a time, each bound to its element of the same arrays: the provider's driver stops
        // at a failing row without saying which one failed (see its provider).
        for (int r = 0; r < count; ++r) {
            binder.BindAt(r);
            const SQLRETURN rc = SQLExecute(stmt);
            QList<UOdbcUtil::TDiagRecord> problems;
            // `SQL_INVALID_HANDLE` is treated as a failure. When the driver gives no diagnostic, a
            // generic HY000 record stands in.
            if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
                problems = UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, stmt);
                if (problems.isEmpty())
                    problems.append({QStringLiteral("HY000"), 0, QStringLiteral("The statement failed."), 0});
            } else if (rc == SQL_SUCCESS_WITH_INFO) {
                // A row that "succeeded with information" other than a plain warning has failed.
                for (const auto& record : UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, stmt))
                    if (!record.SqlState.startsWith(QStringLiteral("01")))
                        problems.append(record);
            }
            if (!problems.isEmpty()) {
                SQLFreeStmt(stmt, SQL_CLOSE);
                SQLFreeStmt(stmt, SQL_RESET_PARAMS);
                const EUniError error = UOdbcUtil::MakeError(problems, QStringLiteral("The statement failed."));
                throw EUniError(error.Message(), error.SqlState(), error.NativeError(), from + r);
            }
            SQLLEN rows = -1;
            // `SQL_NO_DATA` (for example an update that matched no row) adds nothing.
            if (rc != SQL_NO_DATA && UOdbcUtil::Succeeded(SQLRowCount(stmt, &rows)) && rows > 0)
                affected += rows;
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        return;
    }

    // Rows whose status keeps this value were not reported on by the driver.
    const SQLUSMALLINT unreported = 0xFFFF;
    std::vector<SQLUSMALLINT> status(size_t(count), unreported);
    // Lets the code tell whether the driver wrote the processed count at all.
    const SQLULEN notSet = ~SQLULEN(0);
    SQLULEN processed = notSet;
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_PARAM_BIND_BY_COLUMN)), 0);
    UOdbcUtil::Check(SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(count)), 0),
                     SQL_HANDLE_STMT, stmt, QStringLiteral("Setting the parameter array size"));
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
    // Returns the handle to single-row use. The status array and `processed` are locals of this
    // call, so their pointers must not stay on the handle after it returns.
    const auto reset = [stmt] {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    };
    binder.BindAll();

    // Every result of the array is read: drivers report the failure of later rows only there.
    QList<UOdbcUtil::TDiagRecord> errors;
    bool failed = false;
    qint64 rows = 0;
    SQLRETURN rc = SQLExecute(stmt);
    // Bounds the result loop at `count * 2 + 16` rounds (216 for 100 rows), in case a driver never
    // answers `SQL_NO_DATA`.
    for (int guard = 0; guard < count * 2 + 16; ++guard) {
        if (rc == SQL_INVALID_HANDLE) {
            failed = true;
            break;
        }
        // A record with a "01" state is a warning, unless the call itself returned `SQL_ERROR`.
        // Any other record fails the array.
        if (rc == SQL_ERROR || rc == SQL_SUCCESS_WITH_INFO) {
            for (const auto& record : UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, stmt, provider->DiagRowNumbers())) {
                if (rc == SQL_ERROR || !record.SqlState.startsWith(QStringLiteral("01")))
                    failed = true;
                errors.append(record);
            }
            if (rc == SQL_ERROR)
                failed = true;
        }
        if (UOdbcUtil::Succeeded(rc)) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(stmt, &columns);
            SQLLEN n = -1;
            // Only results without columns contribute their row count.
            if (columns == 0 && UOdbcUtil::Succeeded(SQLRowCount(stmt, &n)) && n > 0)
                rows += n;
        }
        rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            break;
    }

    // The row status array: a row that failed, was skipped, or "succeeded with information" (some
    // drivers report a failed row so) fails the array.
    int failedRow = -1;
    int doubtfulRow = -1;
    // When the driver did not set the processed count, all rows are examined. Otherwise the count
    // is capped at the part's size.
    const int reported = processed == notSet ? count : int(qMin<SQLULEN>(processed, SQLULEN(count)));
    // The first `SQL_PARAM_ERROR` row is blamed before the first row that succeeded with
    // information or was left unused.
    for (int r = 0; r < reported; ++r) {
        const SQLUSMALLINT s = status[size_t(r)];
        if (s == SQL_PARAM_ERROR && failedRow < 0)
            failedRow = r;
        else if ((s == SQL_PARAM_SUCCESS_WITH_INFO || s == SQL_PARAM_UNUSED) && doubtfulRow < 0)
            doubtfulRow = r;
    }
    if (failedRow < 0)
        failedRow = doubtfulRow;
    if (failedRow >= 0)
        failed = true;
    // The driver stopped early, and the first unprocessed row is blamed. With count 50 and
    // processed 20, index 20 is blamed, reported as row 21 of the part.
    if (processed != notSet && int(processed) < count) {
        failed = true;
        if (failedRow < 0)
            failedRow = int(processed);
    }
    // As a last resort, the lowest 1-based diagnostic row number within the part is blamed.
    if (failedRow < 0) {
        for (const auto& record : errors)
            if (record.RowNumber > 0 && record.RowNumber <= count && (failedRow < 0 || record.RowNumber - 1 < failedRow))
                failedRow = int(record.RowNumber - 1);
    }
    // The handle is reset before the error is raised, so the next execution starts from a
    // single-row state.
    reset();
    if (failed) {
        const EUniError error = UOdbcUtil::MakeError(
            errors, failedRow >= 0 ? QStringLiteral("The driver reported row %1 of the parameter array as not completed.").arg(failedRow + 1)
                                   : QStringLiteral("The driver reported the parameter array as not completed."));
        EUniError raised(error.Message(), error.SqlState(), error.NativeError(), failedRow >= 0 ? from + failedRow : -1);
        // The error also carries the rows that `RowsCommittedAfterTransactionEnd` finds from the
        // status array, the reported count and the diagnostics. `WithRow` later reports these as
        // rows that ran outside a transaction the server had ended.
        raised.SetCommittedRows(RowsCommittedAfterTransactionEnd(Connection(), status, reported, errors, from));
        throw raised;
    }
    affected += rows;
}
