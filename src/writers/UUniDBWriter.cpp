#include "writers/UUniDBWriter.h"

#include "core/UExceptions.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "table/UTableStruct.h"
#include "writers/UBatchOperateExecutor.h"
#include "writers/UOneByOneExecutor.h"
#include "writers/USqlCreator.h"

TUniDBWriter::TUniDBWriter() : FQuery(std::make_unique<TUniQuery>()) {}

TUniDBWriter::~TUniDBWriter() {
    FExecutor.reset();
    FQuery.reset();
}

void TUniDBWriter::SetConnection(TUniConnection* connection) {
    FQuery->SetConnection(connection);
}

TUniConnection* TUniDBWriter::Connection() const {
    return FQuery->Connection();
}

std::unique_ptr<TDBWriteExecutor> TUniDBWriter::NewExecutor(const QString& kind) {
    if (kind == QStringLiteral("batch_operate"))
        return std::make_unique<TBatchOperateExecutor>();
    return std::make_unique<TOneByOneExecutor>();
}

bool TUniDBWriter::IsLoadType(const char* loadType) const {
    return TableStruct() && TableStruct()->LoadType.toLower() == QLatin1String(loadType);
}

void TUniDBWriter::ExecOnQuery(const QString& sql) {
    FQuery->ParamCheck = false;
    FQuery->SetSQL(sql);
    FQuery->Execute();
}

void TUniDBWriter::EmptyTable() {
    const QString truncate = Creator()->GetTruncateSql();
    try {
        ExecOnQuery(truncate);
        return;
    } catch (const Exception& error) {
        // A table that cannot be truncated (one referenced by a foreign key, for example) is emptied
        // with delete; on a broken connection nothing more is tried, and a table locked by another
        // program would only keep the delete waiting as long.
        const auto* driverError = dynamic_cast<const EUniError*>(&error);
        if ((driverError && driverError->ConnectionLost()) || (Connection() && Connection()->ConnectionDead()))
            throw EWriteConnectionLost(TDBWriteExecutor::StatementErrorText(truncate, error.Message()) +
                                           QStringLiteral("\r\nThe connection to the destination broke while the table "
                                                          "was being emptied: whether it was emptied is unknown. No "
                                                          "row was written."),
                                       0, false);
        if (FQuery->Connection() && FQuery->Connection()->IsLockTimeout(error))
            throw EItemFailure(TDBWriteExecutor::StatementErrorText(truncate, error.Message()));
    }
    const QString sql = Creator()->GetDeleteSql();
    try {
        ExecOnQuery(sql);
    } catch (const Exception& error) {
        throw Exception(TDBWriteExecutor::StatementErrorText(sql, error.Message()));
    }
}

void TUniDBWriter::CheckColumns() {
    if (GetFieldNames().isEmpty())
        throw Exception(QStringLiteral("FieldNames is not init."));
    Creator()->CheckUpdateKey();
    CheckBeforeWork();
}

void TUniDBWriter::BeforeWork() {
    RowIndex = 0;
    SkipWork = false;
    FExecutor.reset();
    FUnchangedBefore = 0;
    FWrittenBefore = 0;
    CheckColumns();
    if (SkipWork)
        return;
    if (IsLoadType("replace")) {
        if (!TableEmptied)
            EmptyTable();
        else if (!EmptyError.isEmpty())
            throw Exception(EmptyError);
    }
    StartExecutor();
}

void TUniDBWriter::StartExecutor() {
    try {
        AfterEmptyTable();
        ChooseWriteMode();
        std::unique_ptr<TDBWriteExecutor> executor = NewExecutor(WriteMode);
        executor->SetCreator(Creator());
        executor->SetFieldNames(GetFieldNames());
        executor->SetQuery(FQuery.get());
        executor->Init();
        FExecutor = std::move(executor);
    } catch (...) {
        // Whatever the preparations switched on (identity insert) is switched off again.
        try {
            AfterFinishWork();
        } catch (const Exception&) {
        }
        throw;
    }
}

void TUniDBWriter::ColumnsChanged() {
    if (!FExecutor)
        return;
    std::unique_ptr<TDBWriteExecutor> executor = std::move(FExecutor);
    FUnchangedBefore += executor->UnchangedRows;
    try {
        executor->Flush();
        executor->Finish();
        FWrittenBefore += executor->WrittenRows;
    } catch (...) {
        FWrittenBefore += executor->WrittenRows;
        executor.reset();
        try {
            AfterFinishWork();
        } catch (const Exception&) {
        }
        throw;
    }
    executor.reset();
    AfterFinishWork();
    RowIndex = 0;
    SkipWork = false;
    CheckColumns();
    if (SkipWork)
        return;
    StartExecutor();
}

int TUniDBWriter::GetUnchangedCount() const {
    return FUnchangedBefore + (FExecutor ? FExecutor->UnchangedRows : 0);
}

qint64 TUniDBWriter::GetWrittenCount() const {
    return FWrittenBefore + (FExecutor ? FExecutor->WrittenRows : 0);
}

void TUniDBWriter::AfterWork() {
    std::unique_ptr<TDBWriteExecutor> executor = std::move(FExecutor);
    if (executor)
        FUnchangedBefore += executor->UnchangedRows;
    // Rows the commit at `Finish` loses are taken off the executor's count there.
    struct TCountWritten {
        TDBWriteExecutor* Executor;
        qint64& Written;
        ~TCountWritten() {
            if (Executor)
                Written += Executor->WrittenRows;
        }
    };
    try {
        TCountWritten count{executor.get(), FWrittenBefore};
        if (executor)
            executor->Finish();
    } catch (...) {
        executor.reset();
        try {
            AfterFinishWork();
        } catch (const Exception&) {
        }
        throw;
    }
    executor.reset();
    AfterFinishWork();
    // The connection goes back to committing each statement on its own now rather than at its next
    // statement: a connection left open in the windows holds no transaction of the copy. Every row is
    // committed already; a connection that fails here says so at its next statement.
    if (FQuery && FQuery->Connection() && FQuery->Connection()->Connected()) {
        try {
            FQuery->Connection()->SettleCommitMode();
        } catch (const Exception&) {
        }
    }
}

TDBWriteExecutor& TUniDBWriter::RequireExecutor() const {
    if (!FExecutor)
        throw Exception(ClassName() +
                        QStringLiteral(": rows are written only between BeforeWork and AfterWork."));
    return *FExecutor;
}

void TUniDBWriter::BeginRecord() {
    RequireExecutor().BeginRow();
}

void TUniDBWriter::SetValue(int index, const QString& value) {
    RequireExecutor().SetValue(RowIndex, index, value);
}

void TUniDBWriter::SetValueType(int index, const QString& type) {
    RequireExecutor().SetValueType(RowIndex, index, type);
}

void TUniDBWriter::SetNull(int index) {
    RequireExecutor().SetNull(RowIndex, index);
}

void TUniDBWriter::Write() {
    TDBWriteExecutor& executor = RequireExecutor();
    executor.Write(RowIndex++);
}

bool TUniDBWriter::IsBatchMode() const {
    return WriteMode != QStringLiteral("one_by_one") && WriteMode != QStringLiteral("simple_upsert");
}

QString TUniDBWriter::GetBadLines() const {
    return FExecutor ? FExecutor->BadLines : QString();
}

QString TUniDBWriter::GetBatchErrorText() const {
    return FExecutor ? FExecutor->GetErrorText() : QString();
}

int TUniDBWriter::GetFailedCount() const {
    return FExecutor ? FExecutor->FailedCount : 0;
}

QList<TRowValues> TUniDBWriter::GetBadRows() const {
    return FExecutor ? FExecutor->BadRows : QList<TRowValues>();
}

void TUniDBWriter::FlushBatch() {
    struct TReset {
        int& Index;
        ~TReset() { Index = 0; }
    } reset{RowIndex};
    RequireExecutor().Flush();
}

QString TUniDBWriter::GetDestDescription() const {
    return QStringLiteral("To Table: ") + Creator()->GetQualifiedTableName();
}

void TUniDBWriter::ChooseWriteMode() {
    WriteMode = QStringLiteral("one_by_one");
}

void TUniDBWriter::CheckBeforeWork() {}

void TUniDBWriter::AfterEmptyTable() {}

void TUniDBWriter::AfterFinishWork() {}
