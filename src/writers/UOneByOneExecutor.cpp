#include "writers/UOneByOneExecutor.h"

#include "app/UDBObjectFactory.h"
#include "app/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "writers/USqlCreator.h"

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
        sql = FCreator->GetWriteSql();
        FQuery->ParamCheck = true;
        FQuery->SetSQL(sql);
        if (!FCreator->HasLobFields())
            FQuery->Prepare();
        if (FHelper->UseTransaction())
            connection->StartTransaction();
        const int columns = FCreator->FieldCount();
        FParams.assign(size_t(columns), nullptr);
        FKinds.assign(size_t(columns), TBindKind::Text);
        for (int i = 0; i < columns; ++i) {
            TUniParam& param = FQuery->ParamByName(FCreator->GetParamName(i));
            const TFieldType type = FCreator->GetFieldType(i);
            FKinds[size_t(i)] =
                BindKindOf(type, FCreator->Helper()->IsSinglePrecisionType(FCreator->TypeText(i)));
            param.SetDataType(ParamTypeOf(FKinds[size_t(i)], type));
            param.SetParamType(ptInput);
            FParams[size_t(i)] = &param;
        }
    } catch (const Exception& error) {
        if (sql.isEmpty())
            throw;
        throw Exception(StatementErrorText(FQuery->SQL(), error.Message()));
    }
}

void TOneByOneExecutor::BeginRow() {
    for (TUniParam* param : FParams)
        param->Clear();
}

void TOneByOneExecutor::SetNull(int row, int column) {
    Q_UNUSED(row);
    if (column < 0 || size_t(column) >= FParams.size())
        throw Exception(
            QStringLiteral("TOneByOneExecutor.SetValue: column index %1 is out of range").arg(column));
    FParams[size_t(column)]->Clear();
}

void TOneByOneExecutor::SetValue(int row, int column, const QString& value) {
    if (column < 0 || size_t(column) >= FParams.size())
        throw Exception(
            QStringLiteral("TOneByOneExecutor.SetValue: column index %1 is out of range").arg(column));
    TUniParam& param = *FParams[size_t(column)];
    try {
        param.Clear();
        if (value == QStringLiteral("null") || value == QStringLiteral("(null)") ||
            FCreator->IsNullIfValue(column, value))
            return;
        const TBindKind kind = FKinds[size_t(column)];
        if ((kind == TBindKind::Date || kind == TBindKind::Timestamp || kind == TBindKind::DateText) &&
            row <= 20)
            DateLog += FCreator->FieldName(column) + QStringLiteral("=>\"") + value.trimmed() +
                       QStringLiteral("\"    ");
        BindValue(param, 0, column, kind, value, true, true);
    } catch (const Exception& error) {
        throw Exception(QStringLiteral("TOneByOneExecutor.SetValue ") + FCreator->FieldName(column) +
                        QStringLiteral("\r\n") + error.Message());
    }
}

void TOneByOneExecutor::Write(int row) {
    CurrentRow = row;
    try {
        FQuery->Execute();
    } catch (const Exception& error) {
        if (row <= 20 && !DateLog.isEmpty()) {
            TLog::Global().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + DateLog);
            DateLog.clear();
        }
        throw Exception(StatementErrorText(FQuery->SQL(), error.Message()));
    }
    if ((row + 1) % BatchSize == 0 && FHelper->UseTransaction()) {
        TUniConnection* connection = FQuery->Connection();
        connection->Commit();
        connection->StartTransaction();
    }
    DateLog.clear();
}

void TOneByOneExecutor::Finish() {
    if (FQuery && FQuery->Connection() && FQuery->Connection()->InTransaction())
        FQuery->Connection()->Commit();
    if (FQuery && FQuery->Prepared())
        FQuery->UnPrepare();
    DateLog.clear();
}
