#include "writers/UDataWriter.h"

void TDataWriter::BeforeWork() {}

void TDataWriter::AfterWork() {}

void TDataWriter::BeginRecord() {}

void TDataWriter::SetValue(int index, const QString& value) {
    Q_UNUSED(index);
    Q_UNUSED(value);
}

void TDataWriter::SetNull(int index) {
    Q_UNUSED(index);
}

void TDataWriter::Write() {}

bool TDataWriter::IsBatchMode() const {
    return false;
}

QString TDataWriter::GetBadLines() const {
    return {};
}

QString TDataWriter::GetBatchErrorText() const {
    return {};
}

int TDataWriter::GetFailedCount() const {
    return 0;
}

QList<TRowValues> TDataWriter::GetBadRows() const {
    return {};
}

void TDataWriter::FlushBatch() {}

qint64 TDataWriter::GetWrittenCount() const {
    return -1;
}

int TDataWriter::GetUnchangedCount() const {
    return 0;
}

void TDataWriter::ColumnsChanged() {}

void TDataWriter::SetDateTimeSourceColumns(const QList<bool>& columns) {
    Q_UNUSED(columns);
}

void TDataWriter::SetValueTypeSourceColumns(const QList<bool>& columns) {
    Q_UNUSED(columns);
}

void TDataWriter::SetValueType(int index, const QString& type) {
    Q_UNUSED(index);
    Q_UNUSED(type);
}

QString TDataWriter::GetDestDescription() const {
    return {};
}

bool TDataWriter::NeedInitBySourceTableStruct() const {
    return true;
}

void TDataWriter::InitBySourceTableStruct(TTableStruct* source) {
    Q_UNUSED(source);
}

bool TDataWriter::NeedReadSourceSample() const {
    return false;
}

void TDataWriter::ReadSourceSample(const QList<QStringList>& rows) {
    Q_UNUSED(rows);
}

QString TDataWriter::GetDescription() const {
    return QStringLiteral("DataWriter class ") + ClassName() + QStringLiteral("\r\n") +
           QStringLiteral(" Desc: ") + GetDestDescription();
}
