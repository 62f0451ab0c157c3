#include "writers/UBatchOperateExecutor.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"

#include <algorithm>
#include <bit>
#include <future>
#include <system_error>

namespace {
// A multi-row statement is cut before its values pass this many bytes (as UTF-16 text), as the access
// layer cuts parameter arrays.
constexpr qint64 kMaxStatementBytes = 64LL * 1024 * 1024;
constexpr int kMaxStatementRows = 1000;
// How many of the last rows written again in a failed batch decide whether its rows go one by one
// (`RefusalsDense`), and how many must have been written again before they do.
constexpr int kRetryOutcomes = 16;
constexpr int kRetrySampleRows = 8;

// FreeTDS reports a connection that broke under a statement only as "Unknown error" (state HY000); the
// connection's own error says what happened. A commit whose answer was lost is raised as it is:
// whether its rows were written is unknown.
[[noreturn]] void RethrowStatementError(TUniConnection& connection, const EUniError& error) {
    if (!error.CommitOutcomeUnknown()) {
        if (const std::optional<EUniError> broken = connection.BrokenConnectionError(error))
            throw EUniError(broken->Message() + QStringLiteral("\r\nThe connection broke during the batch, "
                                                               "which the server rolls back."),
                            broken->SqlState(), broken->NativeError());
    }
    throw error;
}

// Adds a statement's count of rows changed to `total`; -1 (the database did not say) in either stays.
void AddChanged(qint64& total, qint64 changed) { total = total < 0 || changed < 0 ? -1 : total + changed; }

// Runs statements of literals directly, one after the other: each is run once, and preparing it would
// cost the server a second pass over its text. The rows changed, or -1 when the database did not say.
qint64 ExecEach(TUniConnection& connection, const std::vector<QString>& statements) {
    qint64 changed = 0;
    for (const QString& sql : statements)
        AddChanged(changed, connection.ExecSQL(sql));
    return changed;
}

// Runs a batch's statements in a transaction of their own: all of them, or none when one fails. The
// rows changed, or -1 when the database did not say.
qint64 RunStatements(TUniConnection& connection, const std::vector<QString>& statements) {
    qint64 changed = 0;
    try {
        connection.StartTransaction();
        try {
            changed = ExecEach(connection, statements);
        } catch (...) {
            try {
                connection.Rollback();
            } catch (const Exception&) {
                // The rollback's own failure must not hide the error that caused it.
            }
            throw;
        }
        connection.Commit();
    } catch (const EUniError& error) {
        RethrowStatementError(connection, error);
    }
    return changed;
}

thread_local bool GOverlapOnThisThread = true;
} // namespace

void TBatchOperateExecutor::SetOverlapOnThisThread(bool on) {
    GOverlapOnThisThread = on;
}

struct TBatchOperateExecutor::TFlight {
    std::future<qint64> Changed;
    int Rows = 0;
    // The writer's number of the batch's last row, from which its rows are numbered.
    int LastRow = 0;
};

TBatchOperateExecutor::TBatchOperateExecutor()
    : FRetryQuery(std::make_unique<TUniQuery>()), FFullRowsQuery(std::make_unique<TUniQuery>()),
      FShortRowsQuery(std::make_unique<TUniQuery>()) {
    FRetryQuery->ParamCheck = false;
    Overlap = GOverlapOnThisThread;
}

TBatchOperateExecutor::~TBatchOperateExecutor() {
    // The thread of a batch still in flight uses the connection until it ends.
    if (FFlight && FFlight->Changed.valid())
        FFlight->Changed.wait();
}

int TBatchOperateExecutor::BatchSizeForCost(int cost) {
    if (cost <= 19)
        return 1000;
    if (cost <= 24)
        return 800;
    if (cost <= 29)
        return 600;
    if (cost <= 34)
        return 500;
    if (cost <= 39)
        return 400;
    if (cost <= 44)
        return 300;
    if (cost <= 49)
        return 200;
    return 100;
}

void TBatchOperateExecutor::Init() {
    if (!FQuery || !FQuery->Connection())
        throw Exception(QStringLiteral("TBatchOperateExecutor.Init: the writer's query has no connection."));
    const QString sql = FCreator->GetPreparedInsertSql();
    FQuery->ParamCheck = true;
    FQuery->SetSQL(sql);
    const int columns = FCreator->FieldCount();
    if (FQuery->Params().Count() != columns)
        throw Exception(
            StatementErrorText(sql, QStringLiteral("The statement has %1 parameters for %2 columns.")
                                        .arg(FQuery->Params().Count())
                                        .arg(columns)));
    FKinds.assign(size_t(columns), TBindKind::Text);
    int cost = 0;
    for (int i = 0; i < columns; ++i) {
        const TFieldType type = FCreator->GetFieldType(i);
        FKinds[size_t(i)] =
            BindKindOf(type, FCreator->Helper()->IsSinglePrecisionType(FCreator->TypeText(i)));
        TUniParam& param = FQuery->Params()[i];
        param.SetDataType(ParamTypeOf(FKinds[size_t(i)], type));
        param.SetParamType(ptInput);
        cost += FCreator->IsDateColumn(i) ? 2 : FCreator->IsLobColumn(i) ? 5 : 1;
    }
    BatchSize = BatchSizeForCost(cost);
    FQuery->Params().SetArraySize(BatchSize);
    FQuery->StrictUpdate = false;

    const QString insert = FCreator->GetInsertSql();
    const QString marker = QStringLiteral("\r\n  values");
    const qsizetype at = insert.indexOf(marker);
    InlineHead = insert.left(at + marker.size());
    RowTemplate = QStringLiteral("\r\n") + insert.mid(at + marker.size());
    FRowParts = FCreator->MakeTemplate(RowTemplate);
    // A table of values gives each of its columns one type; sql_variant keeps the type of each value,
    // which such a column would change, so its tables are written value by value.
    FFromValues = FCreator->Helper()->CanInsertFromValuesTable() && FRowParts.Parts.size() == columns;
    FValuesColumns.clear();
    FPlainValues = FFromValues;
    QStringList valueNames;
    for (int i = 0; FFromValues && i < columns; ++i) {
        const TSqlTemplate::TPart& part = FRowParts.Parts.at(i);
        if (part.Column != i || FCreator->TypeText(i).trimmed().startsWith(QLatin1String("sql_variant"),
                                                                           Qt::CaseInsensitive)) {
            FFromValues = false;
            break;
        }
        const QString name = QLatin1Char('c') + QString::number(i);
        valueNames << name;
        const QString column = QStringLiteral("v.") + name;
        // A parameter that is its own expression (text and binary columns) has nothing around it.
        const bool typed = part.InExpression &&
                           !(part.ExpressionBefore.isEmpty() && part.ExpressionAfter.isEmpty()) &&
                           FCreator->LiteralNeedsTypedExpression(i);
        FValuesColumns << (typed ? part.ExpressionBefore + column + part.ExpressionAfter : column);
        if (typed)
            FPlainValues = false;
    }
    FValuesHead = insert.left(at) + QStringLiteral("select ");
    FValuesTail = QStringLiteral(") as v (") + valueNames.join(QLatin1Char(',')) + QLatin1Char(')');
    FRetryQuery->SetConnection(FQuery->Connection());
    Road = FCreator->Helper()->GetBatchInsertRoad();
    StatementRows = kMaxStatementRows;
    if (Road == TDBHelper::TBatchInsertRoad::PreparedRows)
        StatementRows = std::clamp(FCreator->Helper()->GetMaxStatementParameters() / std::max(columns, 1), 1,
                                   kMaxStatementRows);
    for (TUniQuery* q : {FFullRowsQuery.get(), FShortRowsQuery.get()}) {
        q->SetSQL(QString());
        q->SetConnection(FQuery->Connection());
    }
    FLiterals.clear();
    for (int i = 0; i < columns; ++i)
        FLiterals << QString();
    FWhole.assign(size_t(columns), false);
    FAllLiterals.assign(size_t(columns), true);
    FRows.assign(size_t(BatchSize), TRowValues());
    FStoredCount = 0;
    FRowStarted = false;
}

void TBatchOperateExecutor::BeginRow() {
    FRowStarted = false;
}

TRowValues& TBatchOperateExecutor::SlotRow(int column) {
    if (column < 0 || column >= int(FKinds.size()))
        throw Exception(
            QStringLiteral("TBatchOperateExecutor.SetValue: column index %1 is out of range").arg(column));
    // The next free slot: rows written since the last execution fill the slots from 0, whatever row
    // numbers the writer gives.
    TRowValues& row = StartRow();
    FSet[size_t(column)] = true;
    return row;
}

TRowValues& TBatchOperateExecutor::StartRow() {
    TRowValues& row = FRows[size_t(FStoredCount)];
    if (!FRowStarted) {
        const int columns = int(FKinds.size());
        row.Values.resize(columns);
        row.Nulls.assign(size_t(columns), true);
        row.Types.clear();
        FSet.assign(size_t(columns), false);
        FRowStarted = true;
    }
    return row;
}

void TBatchOperateExecutor::SetNull(int row, int column) {
    Q_UNUSED(row);
    TRowValues& values = SlotRow(column);
    values.Values[column].clear();
    values.Nulls[size_t(column)] = true;
    FQuery->Params()[column].SetNull(FStoredCount);
}

void TBatchOperateExecutor::SetValueType(int row, int column, const QString& type) {
    Q_UNUSED(row);
    TRowValues& values = SlotRow(column);
    if (values.Types.size() < qsizetype(FKinds.size()))
        values.Types.resize(qsizetype(FKinds.size()));
    values.Types[column] = type;
    // Parameters carry one type per column: only the literals keep this one.
    if (Road != TDBHelper::TBatchInsertRoad::LiteralRows)
        TDBWriteExecutor::SetValueType(row, column, type);
}

void TBatchOperateExecutor::SetValue(int row, int column, const QString& value) {
    Q_UNUSED(row);
    TRowValues& values = SlotRow(column);
    TUniParam& param = FQuery->Params()[column];
    const int slot = FStoredCount;
    try {
        values.Values[column] = value;
        values.Nulls[size_t(column)] = false;
        if (FCreator->IsNullMarker(column, value)) {
            param.SetNull(slot);
            return;
        }
        BindValue(param, slot, column, FKinds[size_t(column)], value, false, true);
    } catch (const Exception& error) {
        param.SetNull(slot);
        throw Exception(QStringLiteral("TBatchOperateExecutor.SetValue ") + FCreator->FieldName(column) +
                        QStringLiteral("\r\n") + error.Message());
    }
}

void TBatchOperateExecutor::Write(int row) {
    CurrentRow = row;
    // The columns the row left out (every column of a row without any value) are NULL.
    TRowValues& values = StartRow();
    for (int i = 0; i < int(FSet.size()); ++i)
        if (!FSet[size_t(i)]) {
            values.Values[i].clear();
            values.Nulls[size_t(i)] = true;
            FQuery->Params()[i].SetNull(FStoredCount);
        }
    FRowStarted = false;
    ++FStoredCount;
    if (FStoredCount >= BatchSize)
        ExecuteBatch(FStoredCount);
}

void TBatchOperateExecutor::Flush() {
    // Nothing stays in flight: the last rows are executed here once the batch before them has landed.
    ClearReport();
    try {
        Land(FStoredCount);
    } catch (...) {
        FStoredCount = 0;
        throw;
    }
    if (FStoredCount > 0)
        ExecuteNow(FStoredCount);
    ThrowIfRefused();
}

bool TBatchOperateExecutor::CanOverlap() const {
    const TUniConnection* connection = FQuery->Connection();
    return Overlap && Road == TDBHelper::TBatchInsertRoad::LiteralRows && connection &&
           connection->Connected() && !connection->InTransaction() && !connection->HasOpenResults();
}

void TBatchOperateExecutor::ExecuteBatch(int rows) {
    ClearReport();
    // While a batch is in flight nothing else uses the connection, so the one that follows may fly too;
    // its statements are built while the batch before it runs.
    bool overlap = FFlight || CanOverlap();
    std::vector<QString> statements;
    if (overlap) {
        try {
            statements = LiteralStatements(rows);
        } catch (const Exception&) {
            // A value that makes no literal fails the batch: it is executed here, where its failure is
            // handled as every failed batch's is.
            overlap = false;
        }
    }
    try {
        Land(rows);
    } catch (...) {
        FStoredCount = 0;
        throw;
    }
    if (overlap)
        Launch(std::move(statements), rows);
    else
        ExecuteNow(rows);
    FStoredCount = 0;
    ThrowIfRefused();
}

void TBatchOperateExecutor::Launch(std::vector<QString> statements, int rows) {
    auto flight = std::make_unique<TFlight>();
    flight->Rows = rows;
    flight->LastRow = CurrentRow;
    TUniConnection* connection = FQuery->Connection();
    try {
        flight->Changed = std::async(std::launch::async, [connection, statements = std::move(statements)] {
            return RunStatements(*connection, statements);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the batch runs here.
        ExecuteNow(rows);
        return;
    }
    // The batch's values stay with it for its retry; the next batch fills the other slots.
    std::swap(FRows, FFlightRows);
    if (FRows.size() < FFlightRows.size())
        FRows.resize(FFlightRows.size());
    FFlight = std::move(flight);
}

void TBatchOperateExecutor::Land(int notSent) {
    if (!FFlight)
        return;
    const std::unique_ptr<TFlight> flight = std::move(FFlight);
    qint64 changed = -1;
    try {
        changed = flight->Changed.get();
    } catch (const Exception& error) {
        // The failed batch is handled with its own values and row numbers.
        struct TRestore {
            TBatchOperateExecutor& Executor;
            const int Row;
            ~TRestore() {
                std::swap(Executor.FRows, Executor.FFlightRows);
                Executor.CurrentRow = Row;
            }
        } restore{*this, CurrentRow};
        std::swap(FRows, FFlightRows);
        CurrentRow = flight->LastRow;
        HandleFailure(error, flight->Rows, notSent);
        return;
    }
    CountChanged(flight->Rows, changed);
}

void TBatchOperateExecutor::ExecuteNow(int rows) {
    try {
        qint64 changed = -1;
        if (Road == TDBHelper::TBatchInsertRoad::ParameterArray) {
            FQuery->Execute(rows);
            changed = FQuery->RowsAffected();
        } else {
            changed = ExecuteRowStatements(rows);
        }
        // Each row inserts one row; a count below the rows sent says that some of them changed nothing
        // (a trigger that took them instead of the table, for one).
        CountChanged(rows, changed);
    } catch (const Exception& error) {
        try {
            HandleFailure(error, rows, 0);
        } catch (...) {
            FStoredCount = 0;
            throw;
        }
    }
    FStoredCount = 0;
}

void TBatchOperateExecutor::HandleFailure(const Exception& error, int rows, int notSent) {
    TLog::Global().Debug(QStringLiteral("TBatchOperateExecutor.ExecureBatch \r\n") + error.Message());
    // A broken connection takes no row again: the array, executed in a transaction of its own, is gone
    // with it, unless it broke while the commit was under way; so are the rows stored after it.
    if (ConnectionLost(error)) {
        const auto* driverError = dynamic_cast<const EUniError*>(&error);
        throw EWriteConnectionLost(StatementErrorText(FQuery->SQL(), error.Message()), rows + notSent,
                                   driverError && driverError->CommitOutcomeUnknown(), notSent);
    }
    // Rows the server committed on its own after ending the transaction are written already.
    std::vector<int> committed;
    if (const auto* dbError = dynamic_cast<const EUniError*>(&error))
        committed = dbError->CommittedRows();
    if (FQuery->Connection()->IsDatabaseFailure(error)) {
        // The destination itself failed (a lock that outlasted the wait, a full disk, a database that
        // cannot be written): each row written again would fail alike, and none of them is to blame.
        WrittenRows += qint64(committed.size());
        throw EItemFailure(StatementErrorText(FQuery->SQL(), error.Message()));
    }
    RetryStoredRows(rows, committed);
}

void TBatchOperateExecutor::ClearReport() {
    FailedCount = 0;
    ErrorTexts.clear();
    BadLines.clear();
    BadRows.clear();
    FFailedList.clear();
}

void TBatchOperateExecutor::ThrowIfRefused() {
    if (FailedCount > 0)
        throw Exception(QStringLiteral("Write error at index: ") + FFailedList);
}

int TBatchOperateExecutor::StatementRowsFrom(int from, int rows, qint64& bytes) const {
    int count = 0;
    bytes = 0;
    while (from + count < rows && count < StatementRows) {
        qint64 row = 0;
        for (const QString& value : FRows[size_t(from + count)].Values)
            row += (value.size() + 4) * 2;
        if (count > 0 && bytes + row > kMaxStatementBytes)
            break;
        bytes += row;
        ++count;
    }
    return count;
}

std::vector<QString> TBatchOperateExecutor::LiteralStatements(int rows) {
    std::vector<QString> statements;
    int from = 0;
    while (from < rows) {
        qint64 bytes = 0;
        const int count = StatementRowsFrom(from, rows, bytes);
        QString sql = FFromValues ? ValuesTableStatement(from, count) : QString();
        if (sql.isEmpty()) {
            sql.reserve(qsizetype(bytes / 2 + InlineHead.size() + count * 4));
            sql += InlineHead;
            for (int r = 0; r < count; ++r) {
                if (r > 0)
                    sql += QLatin1Char(',');
                sql += LiteralRowText(FRows[size_t(from + r)]);
            }
        }
        statements.push_back(std::move(sql));
        from += count;
    }
    return statements;
}

qint64 TBatchOperateExecutor::ExecuteRowStatements(int rows) {
    qint64 changed = 0;
    const bool literal = Road == TDBHelper::TBatchInsertRoad::LiteralRows;
    const std::vector<QString> statements = literal ? LiteralStatements(rows) : std::vector<QString>();
    // The statements of one batch stand or fall together; a failure leaves none of its rows written.
    try {
        FQuery->ExecuteAtomically([&] {
            if (literal) {
                changed = ExecEach(*FQuery->Connection(), statements);
                return;
            }
            for (int from = 0; from < rows;) {
                qint64 bytes = 0;
                const int n = StatementRowsFrom(from, rows, bytes);
                TUniQuery& statement = BindRowsStatement(from, n);
                statement.Execute();
                AddChanged(changed, statement.RowsAffected());
                from += n;
            }
        });
    } catch (const EUniError& error) {
        RethrowStatementError(*FQuery->Connection(), error);
    }
    return changed;
}

TUniQuery& TBatchOperateExecutor::BindRowsStatement(int from, int count) {
    TUniQuery& statement = count == StatementRows ? *FFullRowsQuery : *FShortRowsQuery;
    const int columns = int(FKinds.size());
    if (statement.Params().Count() != count * columns) {
        QString marks = QStringLiteral("(");
        for (int i = 0; i < columns; ++i)
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        marks += QLatin1Char(')');
        QString sql = InlineHead;
        sql.reserve(InlineHead.size() + (marks.size() + 1) * count);
        for (int r = 0; r < count; ++r) {
            if (r > 0)
                sql += QLatin1Char(',');
            sql += marks;
        }
        statement.ParamCheck = true;
        statement.SetSQL(sql);
        for (int r = 0; r < count; ++r)
            for (int i = 0; i < columns; ++i) {
                TUniParam& param = statement.Params()[r * columns + i];
                param.SetDataType(FQuery->Params()[i].DataType());
                param.SetParamType(ptInput);
            }
    }
    for (int i = 0; i < columns; ++i) {
        const TUniParam& source = FQuery->Params()[i];
        for (int r = 0; r < count; ++r)
            statement.Params()[r * columns + i].SetItem(0, source.Item(from + r));
    }
    return statement;
}

QString TBatchOperateExecutor::LiteralRowText(const TRowValues& row) {
    const int columns = int(FKinds.size());
    for (int i = 0; i < columns; ++i) {
        bool w = false;
        const QString value = row.Values.value(i);
        // The literals write NULL wherever the parameters would (`Literal` knows the NULL texts).
        FLiterals[i] = FCreator->Literal(i, value, row.IsNull(i), w, row.Types.value(i));
        FWhole[size_t(i)] = w;
    }
    return FRowParts.Render(FLiterals, FWhole, FAllLiterals);
}

namespace {
// The digits of an exact number literal ([+-]digits[.digits]) before and after its point, as the
// database types it in a table of values: an integer of up to 10 digits is an int, which joins exact
// numbers as 10 digits. False for anything else (an exponent, for one).
bool ExactNumberDigits(const QString& literal, int& whole, int& scale) {
    whole = 0;
    scale = 0;
    qsizetype i = 0;
    const qsizetype n = literal.size();
    if (i < n && (literal.at(i) == QLatin1Char('-') || literal.at(i) == QLatin1Char('+')))
        ++i;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = literal.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
        ++(point ? scale : whole);
    }
    if (whole + scale == 0)
        return false;
    if (!point)
        whole = std::max(whole, 10);
    return true;
}
} // namespace

QString TBatchOperateExecutor::ValuesTableStatement(int from, int count) {
    const int columns = int(FKinds.size());
    FCells.resize(size_t(count) * size_t(columns));
    std::vector<bool> anyValue(size_t(columns), false);
    std::vector<int> whole(size_t(columns), 0);
    std::vector<int> scale(size_t(columns), 0);
    enum class TCellKind { None, Text, Binary, Number };
    std::vector<TCellKind> kinds(size_t(columns), TCellKind::None);
    qsizetype size = FValuesHead.size() + FValuesTail.size() + 32;
    for (int r = 0; r < count; ++r) {
        const TRowValues& row = FRows[size_t(from + r)];
        for (int i = 0; i < columns; ++i) {
            QString& cell = FCells[size_t(r) * size_t(columns) + size_t(i)];
            const QString value = row.Values.value(i);
            // NULL wherever the parameters and the retry write it (`Literal` knows the NULL texts).
            bool wholeExpression = false;
            cell = FCreator->Literal(i, value, row.IsNull(i), wholeExpression);
            size += cell.size() + 3;
            if (cell == QLatin1String("null"))
                continue;
            if (wholeExpression)
                return QString();
            anyValue[size_t(i)] = true;
            // Each column of the table takes one type from all its rows: texts (dates, exact numbers
            // read as text) stay texts, and every typed expression turns them as it turns a single
            // value; binary values stay binary; numbers must not mix with either.
            const TCellKind kind = cell.startsWith(QLatin1Char('\'')) || cell.startsWith(QLatin1String("N'"))
                                       ? TCellKind::Text
                                   : cell.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? TCellKind::Binary
                                                                                                : TCellKind::Number;
            TCellKind& seen = kinds[size_t(i)];
            if (seen != TCellKind::None && seen != kind)
                return QString();
            seen = kind;
            if (kind != TCellKind::Number)
                continue;
            if (FKinds[size_t(i)] == TBindKind::Float || FKinds[size_t(i)] == TBindKind::Single) {
                // Read as a float where it stands, as the parameters carry it, whatever the digits of
                // the other rows.
                if (!cell.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                    cell += QStringLiteral("E0");
                continue;
            }
            int w = 0;
            int s = 0;
            if (!ExactNumberDigits(cell, w, s))
                return QString();
            whole[size_t(i)] = std::max(whole[size_t(i)], w);
            scale[size_t(i)] = std::max(scale[size_t(i)], s);
            if (whole[size_t(i)] + scale[size_t(i)] > 38)
                return QString();
        }
    }
    // A column that is NULL in every row of a plain VALUES list takes the type int, which SQL Server
    // does not convert to some types ("Operand type clash: int is incompatible with date"); over a table
    // of values such a column is written as a constant NULL instead.
    const bool plain = FPlainValues && std::all_of(anyValue.begin(), anyValue.end(), [](bool any) { return any; });
    QString sql;
    sql.reserve(size + FValuesColumns.size() * 24);
    if (plain) {
        sql += InlineHead;
    } else {
        sql += FValuesHead;
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                sql += QLatin1Char(',');
            // A column without a value in any row is typed by no literal: its NULLs go in as they are.
            sql += anyValue[size_t(i)] ? FValuesColumns.at(i) : QStringLiteral("null");
        }
        sql += QStringLiteral(" from (values ");
    }
    for (int r = 0; r < count; ++r) {
        sql += r > 0 ? QStringLiteral(",\r\n(") : QStringLiteral("\r\n(");
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                sql += QLatin1Char(',');
            sql += FCells[size_t(r) * size_t(columns) + size_t(i)];
        }
        sql += QLatin1Char(')');
    }
    if (!plain)
        sql += FValuesTail;
    return sql;
}

void TBatchOperateExecutor::CountChanged(int rows, qint64 changed) {
    if (changed >= 0 && changed < rows) {
        UnchangedRows += rows - int(changed);
        WrittenRows += changed;
    } else {
        WrittenRows += rows;
    }
}

void TBatchOperateExecutor::RetryStoredRows(int rows, const std::vector<int>& committed) {
    WrittenRows += qint64(committed.size());
    FRetryOutcomes = 0;
    FRetryOutcomeCount = 0;
    // The rows of the batch that the server has not committed, in runs of neighbouring slots.
    int from = 0;
    while (from < rows) {
        if (std::find(committed.begin(), committed.end(), from) != committed.end()) {
            ++from;
            continue;
        }
        int count = 0;
        while (from + count < rows &&
               std::find(committed.begin(), committed.end(), from + count) == committed.end())
            ++count;
        // The whole run failed as a part of the batch unless committed rows broke it up.
        RetryRows(rows, from, count, committed.empty());
        from += count;
    }
    FRetryQuery->Close();
}

void TBatchOperateExecutor::RetryRows(int rows, int from, int count, bool knownToFail) {
    if (count == 1) {
        RetryRow(rows, from);
        return;
    }
    // Where most of the rows written again last were refused, a statement of several rows would most
    // likely fail too and cost a statement more than its rows one by one: the rows go one by one until
    // refusals have become rare again (a batch of refused rows costs a statement a row, not two).
    if (RefusalsDense()) {
        for (int r = 0; r < count; ++r) {
            if (!RefusalsDense()) {
                RetryRows(rows, from + r, count - r, false);
                return;
            }
            RetryRow(rows, from + r);
        }
        return;
    }
    if (!knownToFail) {
        // The rows as one statement of literals: one statement is all or nothing on every database.
        qint64 bytes = 0;
        for (int r = 0; r < count; ++r)
            for (const QString& value : FRows[size_t(from + r)].Values)
                bytes += (value.size() + 4) * 2;
        if (count <= kMaxStatementRows && bytes <= kMaxStatementBytes) {
            QString statement = InlineHead;
            for (int r = 0; r < count; ++r) {
                if (r > 0)
                    statement += QLatin1Char(',');
                statement += LiteralRowText(FRows[size_t(from + r)]);
            }
            try {
                FRetryQuery->SetSQL(statement);
                FRetryQuery->Execute();
                CountChanged(count, FRetryQuery->RowsAffected());
                for (int r = 0; r < std::min(count, kRetryOutcomes); ++r)
                    NoteRetryOutcome(false);
                return;
            } catch (const Exception& error) {
                if (FRetryQuery->Connection()->IsDatabaseFailure(error))
                    throw EItemFailure(StatementErrorText(statement, error.Message()));
                TLog::Global().Debug(QStringLiteral("TBatchOperateExecutor: rows %1 to %2 refused together; they are "
                                                    "written again in halves.\r\n")
                                         .arg(CurrentRow - rows + 2 + from)
                                         .arg(CurrentRow - rows + 1 + from + count) +
                                     error.Message());
            }
        }
    }
    // A refused row fails the half it is in: each half is tried as one statement, and only a failing
    // half is split again, so that k refused rows cost about k times log2 of the batch statements.
    const int half = count / 2;
    RetryRows(rows, from, half, false);
    RetryRows(rows, from + half, count - half, false);
}

void TBatchOperateExecutor::NoteRetryOutcome(bool refused) {
    FRetryOutcomes = ((FRetryOutcomes << 1) | (refused ? 1u : 0u)) & ((1u << kRetryOutcomes) - 1);
    FRetryOutcomeCount = std::min(FRetryOutcomeCount + 1, kRetryOutcomes);
}

bool TBatchOperateExecutor::RefusalsDense() const {
    // More than 3 in 8 refused: beyond that, statements of several rows cost more than they save.
    return FRetryOutcomeCount >= kRetrySampleRows &&
           std::popcount(FRetryOutcomes) * 8 > FRetryOutcomeCount * 3;
}

void TBatchOperateExecutor::RetryRow(int rows, int slot) {
    const TRowValues& row = FRows[size_t(slot)];
    QString rowText;
    QString statement;
    try {
        rowText = LiteralRowText(row);
        statement = InlineHead + rowText;
        FRetryQuery->SetSQL(statement);
        FRetryQuery->Execute();
        CountChanged(1, FRetryQuery->RowsAffected());
        NoteRetryOutcome(false);
    } catch (const Exception& error) {
        if (FRetryQuery->Connection()->IsDatabaseFailure(error))
            throw EItemFailure(StatementErrorText(statement, error.Message()));
        QString values = rowText.trimmed();
        if (values.startsWith(QLatin1Char('(')))
            values.remove(0, 1);
        if (values.endsWith(QLatin1Char(')')))
            values.chop(1);
        BadLines += QStringLiteral("\r\n") + values;
        ++FailedCount;
        NoteRetryOutcome(true);
        const int number = CurrentRow - rows + 2 + slot;
        // The entry names the statement once, after the database's message.
        RecordError(number, error.Message(), statement);
        FFailedList += QLatin1Char(' ') + QString::number(number);
        BadRows << row;
    }
}

void TBatchOperateExecutor::Finish() {
    // A batch still in flight (a run that ended without its last flush) lands before anything closes.
    if (FFlight) {
        ClearReport();
        Land(0);
        ThrowIfRefused();
    }
    FRetryQuery->Close();
    for (TUniQuery* q : {FFullRowsQuery.get(), FShortRowsQuery.get()}) {
        q->UnPrepare();
        q->SetSQL(QString());
    }
    FRows.clear();
    FFlightRows.clear();
    FStoredCount = 0;
}
