#include "writers/USqliteWriter.h"

#include "core/UExceptions.h"
#include "writers/UDBWriteExecutor.h"
#include "writers/USqlCreator.h"

void TSqliteWriter::ChooseWriteMode() {
    Creator()->Prepare();
    WriteMode = IsLoadType("append") || IsLoadType("replace") ? QStringLiteral("batch_operate")
                                                              : QStringLiteral("one_by_one");
}

void TSqliteWriter::EmptyTable() {
    const QString sql = Creator()->GetDeleteSql();
    try {
        ExecOnQuery(sql);
    } catch (const Exception& error) {
        throw Exception(TDBWriteExecutor::StatementErrorText(sql, error.Message()));
    }
}
