#include "writers/UDBWriter.h"

#include "table/UTableStruct.h"
#include "writers/USqlCreator.h"

TDBWriter::TDBWriter() : FCreator(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* tableStruct) {
    FTableStruct = tableStruct;
    FCreator->SetTableStruct(tableStruct);
}

QStringList TDBWriter::GetFieldNames() const {
    return FTableStruct ? FTableStruct->FieldNames : QStringList();
}

bool TDBWriter::NeedReadSourceSample() const {
    return FTableStruct && FTableStruct->HasAutoDetectDateFormat();
}

void TDBWriter::ReadSourceSample(const QList<QStringList>& rows) {
    if (FTableStruct)
        FTableStruct->ReadSourceSample(rows);
}

void TDBWriter::SetDateTimeSourceColumns(const QList<bool>& columns) {
    FCreator->DateTimeSourceColumns = columns;
}

void TDBWriter::SetValueTypeSourceColumns(const QList<bool>& columns) {
    FCreator->WarnUntypedValueColumns(columns);
}
