#include "readers/UDataReader.h"

int TDataReader::GetRecordIndex() const {
    return RecordIndex;
}

QString TDataReader::GetPositionText() const {
    return QStringLiteral(" Row ") + QString::number(GetRecordIndex());
}

bool TDataReader::HasHeaderLine() const {
    return false;
}

QString TDataReader::GetDescription() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n") +
           QStringLiteral(" Desc: ") + GetSourceDescription();
}

void TDataReader::OpenAll() {
    Open();
}

void TDataReader::OpenFirst(int count) {
    Q_UNUSED(count);
    Open();
}

QString TDataReader::FilteredValue(int index) {
    return GetValue(index);
}

bool TDataReader::IsDateTimeColumn(int index) {
    Q_UNUSED(index);
    return false;
}

bool TDataReader::HasValueTypes(int index) {
    Q_UNUSED(index);
    return false;
}

QString TDataReader::GetValueType(int index) {
    Q_UNUSED(index);
    return {};
}

bool TDataReader::IsNull(int index) {
    Q_UNUSED(index);
    return false;
}

bool TDataReader::IsTotalUnknown() const {
    return false;
}
