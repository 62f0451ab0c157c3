#include "readers/UPartColumnDataReader.h"

#include "core/UExceptions.h"

TPartColumnDataReader::TPartColumnDataReader(TDataReader* inner, const QStringList& columnIndexes)
    : TFilterDataReader(inner), FColumnIndexes(columnIndexes) {
    for (const QString& entry : FColumnIndexes) {
        bool ok = false;
        const int value = entry.trimmed().toInt(&ok);
        FIndexes.push_back(ok ? value : -1);
        FValidIndexes.push_back(ok);
    }
}

int TPartColumnDataReader::InnerIndex(int index) const {
    if (index < 0 || index >= int(FIndexes.size()))
        throw Exception(QStringLiteral("TPartColumnDataReader: column index %1 out of range").arg(index));
    if (!FValidIndexes[size_t(index)])
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(FColumnIndexes.at(index)));
    return FIndexes[size_t(index)];
}

QString TPartColumnDataReader::GetFieldName(int index) const {
    const int k = InnerIndex(index);
    return k == -1 ? QString() : Inner()->GetFieldName(k);
}

QString TPartColumnDataReader::GetValue(int index) {
    const int k = InnerIndex(index);
    return k == -1 ? QString() : Inner()->GetValue(k);
}

QString TPartColumnDataReader::FilteredValue(int index) {
    const int k = InnerIndex(index);
    return k == -1 ? QString() : Inner()->FilteredValue(k);
}

bool TPartColumnDataReader::IsNull(int index) {
    const int k = InnerIndex(index);
    return k == -1 ? false : Inner()->IsNull(k);
}

bool TPartColumnDataReader::IsDateTimeColumn(int index) {
    const int k = InnerIndex(index);
    return k == -1 ? false : Inner()->IsDateTimeColumn(k);
}

bool TPartColumnDataReader::HasValueTypes(int index) {
    const int k = InnerIndex(index);
    return k == -1 ? false : Inner()->HasValueTypes(k);
}

QString TPartColumnDataReader::GetValueType(int index) {
    const int k = InnerIndex(index);
    return k == -1 ? QString() : Inner()->GetValueType(k);
}

TPartColumnDataReader* TPartColumnDataReaderAdapter::NewReader(TDataReader* inner,
                                                               const QStringList& columnIndexes) {
    FReader = std::make_unique<TPartColumnDataReader>(inner, columnIndexes);
    return FReader.get();
}

QStringList TPartColumnDataReaderAdapter::ColumnIndexesOf(const QStringList& selectedNames,
                                                          const QStringList& allNames) {
    QStringList indexes;
    indexes.reserve(selectedNames.size());
    for (const QString& name : selectedNames)
        indexes << QString::number(allNames.indexOf(name));
    return indexes;
}

TDataReader* TPartColumnDataReaderAdapter::Adapt(TDataReader* inner, const QStringList& selectedNames,
                                                 const QStringList& allNames, int selectedIndexCount) {
    if (!selectedNames.isEmpty()) {
        if (selectedNames == allNames)
            return inner;
    } else if (selectedIndexCount == allNames.size()) {
        return inner;
    }
    return NewReader(inner, ColumnIndexesOf(selectedNames, allNames));
}
