#include "writers/UOneByOneExecutor.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "writers/USqlCreator.h"

namespace {
// How often rows are written again when the server ends the new transaction too (a deadlock victim
// once more).
constexpr int kWriteAgainAttempts = 3;
} // namespace

TOneByOneExecutor::TOneByOneExecutor() = default;

TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetQuery(TUniQuery* query) {
    TDBWriteExecutor::SetQuery(query);
    FHelper.reset();
    if (query && query->Connection())
        FHelper = TDBObjectFactory::NewDBHelper(query->Connection()->ProviderName);
}

void TOneByOneExecutor::Init() {
    if (!FQuery || !FQuery->Connection() || !FHelper)
        throw Exception(QStringLiteral("TOneByOneExecutor.Init: the writer's query has no connection."));
    TUniConnection* connection = FQuery->Connection();
    DateLog.clear();
    FProviderName = connection->ProviderName.toLower();
    BatchSize = qMax(1, FHelper->GetCommitInterval());
    UseUnicode = connection->SpecificOptions.IsTrue(QStringLiteral("UseUnicode"));
    if (FHelper->UseTransaction() && connection->InTransaction())
        connection->Rollback();
    if (FQuery->Prepared())
        FQuery->UnPrepare();
    QString sql;
    try {
        const QStringList statements = FCreator->GetWriteStatements();
        sql = statements.first();
        FQuery->ParamCheck = true;
        FQuery->SetSQL(sql);
        if (!FCreator->HasLobFields())
            FQuery->Prepare();
        FMoreQueries.clear();
        for (qsizetype k = 1; k < statements.size(); ++k) {
            auto query = std::make_unique<TUniQuery>();
            query->SetConnection(connection);
            query->ParamCheck = true;
            sql = statements.at(k);
            query->SetSQL(sql);
            if (!FCreator->HasLobFields())
                query->Prepare();
            FMoreQueries.push_back(std::move(query));
        }
        sql = statements.first();
        if (FHelper->UseTransaction())
            connection->StartTransaction();
        FPending.clear();
        FPending.reserve(size_t(BatchSize));
        FLostRows = 0;
        const int columns = FCreator->FieldCount();
        FParams.assign(size_t(columns), nullptr);
        FMoreParams.assign(FMoreQueries.size(), std::vector<TUniParam*>(size_t(columns), nullptr));
        FKinds.assign(size_t(columns), TBindKind::Text);
        for (int i = 0; i < columns; ++i) {
            const QString name = FCreator->GetParamName(i);
            TUniParam& param = FQuery->ParamByName(name);
            const TFieldType type = FCreator->GetFieldType(i);
            FKinds[size_t(i)] =
                BindKindOf(type, FCreator->Helper()->IsSinglePrecisionType(FCreator->TypeText(i)));
            param.SetDataType(ParamTypeOf(FKinds[size_t(i)], type));
            param.SetParamType(ptInput);
            FParams[size_t(i)] = &param;
            for (size_t k = 0; k < FMoreQueries.size(); ++k) {
                TUniParam* more = FMoreQueries[k]->Params().FindParam(name);
                if (!more)
                    continue;
                more->SetDataType(param.DataType());
                more->SetParamType(ptInput);
                FMoreParams[k][size_t(i)] = more;
            }
        }
        ResetRow();
    } catch (const Exception& error) {
        if (sql.isEmpty())
            throw;
        throw Exception(StatementErrorText(sql, error.Message()));
    }
}

void TOneByOneExecutor::ClearParams(int column) {
    FParams[size_t(column)]->Clear();
    for (const std::vector<TUniParam*>& params : FMoreParams)
        if (TUniParam* param = params[size_t(column)])
            param->Clear();
}

qint64 TOneByOneExecutor::ExecuteRow() {
    qint64 changed = -1;
    const auto run = [this, &changed](TUniQuery& query) {
        FLastSql = query.SQL();
        query.Execute();
        if (query.RowsAffected() >= 0)
            changed = qMax<qint64>(changed, 0) + query.RowsAffected();
    };
    run(*FQuery);
    for (const std::unique_ptr<TUniQuery>& query : FMoreQueries)
        run(*query);
    return changed;
}

void TOneByOneExecutor::ResetRow() {
    const qsizetype columns = qsizetype(FParams.size());
    FRow.Values.fill(QString(), columns);
    FRow.Nulls.assign(size_t(columns), true);
}

void TOneByOneExecutor::BeginRow() {
    for (int i = 0; i < int(FParams.size()); ++i)
        ClearParams(i);
    ResetRow();
}

void TOneByOneExecutor::ClearColumn(int column) {
    if (column < 0 || size_t(column) >= FParams.size())
        throw Exception(
            QStringLiteral("TOneByOneExecutor.SetValue: column index %1 is out of range").arg(column));
    if (FRow.Nulls.size() != FParams.size())
        ResetRow();
    FRow.Values[column].clear();
    FRow.Nulls[size_t(column)] = true;
}

void TOneByOneExecutor::SetNull(int row, int column) {
    Q_UNUSED(row);
    ClearColumn(column);
    ClearParams(column);
}

bool TOneByOneExecutor::IsNullMarker(int column, const QString& value) const {
    return FCreator->IsNullMarker(column, value);
}

void TOneByOneExecutor::BindColumn(int column, const QString& value) {
    ClearParams(column);
    if (IsNullMarker(column, value))
        return;
    BindValue(*FParams[size_t(column)], 0, column, FKinds[size_t(column)], value, true, true);
    for (const std::vector<TUniParam*>& params : FMoreParams)
        if (TUniParam* param = params[size_t(column)])
            BindValue(*param, 0, column, FKinds[size_t(column)], value, true, true);
}

void TOneByOneExecutor::SetValue(int row, int column, const QString& value) {
    // Kept as received, NULL until bound, so that the row can be written again as it was.
    ClearColumn(column);
    try {
        const TBindKind kind = FKinds[size_t(column)];
        if ((kind == TBindKind::Date || kind == TBindKind::Timestamp || kind == TBindKind::DateText) &&
            row <= 20 && !IsNullMarker(column, value))
            DateLog += FCreator->FieldName(column) + QStringLiteral("=>\"") + value.trimmed() +
                       QStringLiteral("\"    ");
        BindColumn(column, value);
    } catch (const Exception& error) {
        ClearParams(column);
        throw Exception(QStringLiteral("TOneByOneExecutor.SetValue ") + FCreator->FieldName(column) +
                        QStringLiteral("\r\n") + error.Message());
    }
    FRow.Values[column] = value;
    FRow.Nulls[size_t(column)] = false;
}

void TOneByOneExecutor::Write(int row) {
    CurrentRow = row;
    qint64 changed = -1;
    try {
        changed = ExecuteRow();
    } catch (const Exception& error) {
        if (row <= 20 && !DateLog.isEmpty()) {
            TLog::Global().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + DateLog);
            DateLog.clear();
        }
        const QString text = StatementErrorText(FLastSql, error.Message());
        ThrowIfConnectionLost(error, text, int(FPending.size()) + 1, false);
        if (FQuery->Connection()->IsDatabaseFailure(error)) {
            // The destination itself failed (a lock outlasted the wait, the disk is full, the database
            // cannot be written): every later row would fail alike. The rows written before it stay
            // written if the server kept their transaction.
            try {
                RecoverTransaction(text);
            } catch (const Exception& lost) {
                throw EItemFailure(lost.Message());
            }
            throw EItemFailure(text);
        }
        RecoverTransaction(text);
        throw Exception(text);
    }
    if (changed == 0)
        ++UnchangedRows;
    else
        ++WrittenRows;
    if (FHelper->UseTransaction()) {
        if (FRow.Nulls.size() != FParams.size()) // a row without any value: every column NULL
            ResetRow();
        FPending.push_back({row, std::move(FRow), changed != 0});
        FRow = TRowValues();
        if ((row + 1) % BatchSize == 0)
            CommitRows(true);
    }
    DateLog.clear();
}

void TOneByOneExecutor::CommitRows(bool more) {
    TUniConnection* connection = FQuery->Connection();
    QString refusal;
    try {
        connection->Commit();
    } catch (const Exception& error) {
        // Nothing can be written again on a broken connection: the rows of the transaction are left
        // as the server left them.
        ThrowIfConnectionLost(error, QStringLiteral("The commit failed:\r\n") + error.Message(), int(FPending.size()),
                              true);
        refusal = error.Message();
    }
    if (!refusal.isEmpty()) {
        // A refused commit leaves nothing of the transaction (the connection rolls it back): its rows
        // are written again and committed once more.
        QString failure = WritePendingAgain();
        if (failure.isEmpty()) {
            try {
                connection->Commit();
            } catch (const Exception& error) {
                failure = error.Message();
            }
        }
        if (!failure.isEmpty())
            LosePending(QStringLiteral("The commit failed:\r\n") + refusal, failure, more);
        TLog::Global().Error(QStringLiteral("TOneByOneExecutor: the commit failed; the %1 rows written since "
                                            "the last commit were written again and committed.\r\n")
                                 .arg(FPending.size()) +
                             refusal);
    }
    FPending.clear();
    if (more)
        connection->StartTransaction();
}

void TOneByOneExecutor::ThrowIfConnectionLost(const Exception& error, const QString& text, int rows, bool committing) {
    if (!ConnectionLost(error))
        return;
    const auto* driverError = dynamic_cast<const EUniError*>(&error);
    UncountPending();
    FPending.clear();
    DateLog.clear();
    throw EWriteConnectionLost(text, rows, committing && driverError && driverError->CommitOutcomeUnknown());
}

void TOneByOneExecutor::RecoverTransaction(const QString& cause) {
    if (!FHelper->UseTransaction())
        return;
    TUniConnection* connection = FQuery->Connection();
    try {
        if (connection->ServerTransactionActive())
            return;
    } catch (const Exception& error) {
        // The server cannot say (the connection broke, for one): the rows are written again if they
        // can be.
        TLog::Global().Debug(QStringLiteral("TOneByOneExecutor: the transaction state is unknown: ") +
                             error.Message());
    }
    const QString failure = WritePendingAgain();
    if (!failure.isEmpty())
        LosePending(cause, failure, true);
    if (!FPending.empty())
        TLog::Global().Error(QStringLiteral("TOneByOneExecutor: the server rolled the transaction back after a "
                                            "failed statement; the %1 rows written since the last commit "
                                            "were written again.")
                                 .arg(FPending.size()));
}

QString TOneByOneExecutor::WritePendingAgain() {
    TUniConnection* connection = FQuery->Connection();
    QString failure;
    for (int attempt = 1; attempt <= kWriteAgainAttempts; ++attempt) {
        try {
            connection->RestartTransaction();
            for (const TPendingRow& pending : FPending) {
                FLastSql = FQuery->SQL();
                for (int i = 0; i < int(FParams.size()); ++i) {
                    if (pending.Values.IsNull(i))
                        ClearParams(i);
                    else
                        BindColumn(i, pending.Values.Values.value(i));
                }
                ExecuteRow();
            }
            return {};
        } catch (const Exception& error) {
            failure = StatementErrorText(FLastSql, error.Message());
        }
        // A server that ended the new transaction too (a deadlock victim once more) may take the rows on
        // another try; a row it refuses within an open transaction will be refused again.
        bool active = false;
        try {
            active = connection->ServerTransactionActive();
        } catch (const Exception&) {
        }
        if (active)
            break;
    }
    return failure;
}

void TOneByOneExecutor::LosePending(const QString& cause, const QString& failure, bool more) {
    TUniConnection* connection = FQuery->Connection();
    // None of the rows stays half written: the transaction that took some of them again is undone.
    try {
        if (connection->InTransaction())
            connection->Rollback();
    } catch (const Exception&) {
    }
    if (more) {
        try {
            connection->StartTransaction();
        } catch (const Exception&) {
            // The next statement reports what is wrong with the connection.
        }
    }
    const int count = int(FPending.size());
    QString message = cause + QStringLiteral("\r\n");
    if (count > 0)
        message += QStringLiteral("%1 rows written since the last commit (rows %2 to %3) were lost with the "
                                  "transaction, and writing them again failed:\r\n")
                       .arg(count)
                       .arg(FPending.front().Row + 1)
                       .arg(FPending.back().Row + 1);
    message += failure;
    FLostRows += count;
    UncountPending();
    FPending.clear();
    TLog::Global().Error(message);
    throw Exception(message);
}

void TOneByOneExecutor::UncountPending() {
    for (const TPendingRow& pending : FPending)
        if (pending.Written)
            --WrittenRows;
}

void TOneByOneExecutor::Finish() {
    QString error;
    try {
        if (FQuery && FQuery->Connection() && FQuery->Connection()->InTransaction())
            CommitRows(false);
    } catch (const EWriteConnectionLost&) {
        if (FQuery && FQuery->Prepared())
            FQuery->UnPrepare();
        throw;
    } catch (const Exception& e) {
        error = e.Message();
    }
    if (FQuery && FQuery->Prepared())
        FQuery->UnPrepare();
    FMoreParams.clear();
    FMoreQueries.clear();
    DateLog.clear();
    FPending.clear();
    if (!error.isEmpty())
        throw Exception(error);
    if (FLostRows > 0)
        throw Exception(QStringLiteral("%1 rows reported as written were lost with their transaction; writing "
                                       "them again failed (see the errors above).")
                            .arg(FLostRows));
}
