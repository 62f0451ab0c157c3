#include "writers/UFileWriter.h"

#include "parsing/UTimeText.h"
#include "table/UTableStruct.h"

void TFileWriter::SetFileName(const QString& name) {
    FFileName = name;
    ResolveFileName();
}

void TFileWriter::ResolveFileName() {
    FResolvedFileName = UTimeText::ExpandFileNamePlaceholders(FFileName);
}

QString TFileWriter::GetDestDescription() const {
    return QStringLiteral("To File: ") + FResolvedFileName;
}

void TFileWriter::InitBySourceTableStruct(TTableStruct* source) {
    if (!source)
        return;
    if (DestFieldNames.isEmpty())
        DestFieldNames = source->FieldNames;
    SourceFieldNames = source->FieldNames;
    FieldTypes.clear();
    for (auto it = source->FieldDataTypes().constBegin(); it != source->FieldDataTypes().constEnd(); ++it)
        FieldTypes.insert(it.key(), it.value());
}
