#include "writers/USqlWriter.h"

#include "core/UExceptions.h"
#include "table/UTableStruct.h"

TSqlWriter::TSqlWriter() : FCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct* tableStruct) {
    FTableStruct = tableStruct;
    FCreator->SetTableStruct(tableStruct);
    DestFieldNames = tableStruct ? tableStruct->FieldNames : QStringList();
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct* source) {
    TFlatFileWriter::InitBySourceTableStruct(source);
    if (!source)
        return;
    FCreator->NumberFieldNames.clear();
    for (const QString& name : source->FieldNames) {
        const auto type = source->FieldDataTypeOf(name);
        if (type && IsNumberFieldType(*type))
            FCreator->NumberFieldNames << name;
    }
}

void TSqlWriter::ReadSourceSample(const QList<QStringList>& rows) {
    if (!FTableStruct)
        return;
    FTableStruct->ReadSourceSampleForToFile(rows);
    FCreator->DateFields = FTableStruct->DateFormats.Names();
}

void TSqlWriter::BeforeWork() {
    if (!FTableStruct)
        throw Exception(QStringLiteral("TSqlWriter: no table description is set."));
    FCreator->CheckUpdateKey();
    FRecords = 0;
    OpenFile();
    if (FTableStruct->LoadType.toLower() == QStringLiteral("replace"))
        WriteText(FCreator->GetDeleteSql() + QStringLiteral(";") + QStringLiteral("\r\n"));
    BuildRowTemplate();
}

void TSqlWriter::ColumnsChanged() {
    if (!FTableStruct || RowTemplate.isEmpty())
        return;
    DestFieldNames = FTableStruct->FieldNames;
    FCreator->CheckUpdateKey();
    BuildRowTemplate();
}

void TSqlWriter::BuildRowTemplate() {
    RowTemplate = FCreator->GetWriteSql() + QStringLiteral(";") + QStringLiteral("\r\n");
    FParts = FCreator->MakeTemplate(RowTemplate);
    const int columns = FCreator->FieldCount();
    FLiterals.clear();
    for (int i = 0; i < columns; ++i)
        FLiterals << QString();
    FWhole.assign(size_t(columns), false);
    FHasLiteral.assign(size_t(columns), false);
}

void TSqlWriter::BeginRecord() {
    Line = RowTemplate;
    FHasLiteral.assign(FHasLiteral.size(), false);
    FTypes.clear();
}

void TSqlWriter::SetValue(int index, const QString& value) {
    bool whole = false;
    const QString literal = FCreator->Literal(index, value, false, whole, FTypes.value(index));
    FLiterals[index] = literal;
    FWhole[size_t(index)] = whole;
    FHasLiteral[size_t(index)] = true;
}

void TSqlWriter::SetNull(int index) {
    bool whole = false;
    const QString literal = FCreator->Literal(index, QString(), true, whole);
    FLiterals[index] = literal;
    FWhole[size_t(index)] = whole;
    FHasLiteral[size_t(index)] = true;
}

void TSqlWriter::Write() {
    Line = FParts.Render(FLiterals, FWhole, FHasLiteral);
    try {
        WriteText(Line);
    } catch (const EInOutError& error) {
        // The file itself cannot be written (a full disk): no row after this one could be either.
        FRecords = WrittenRecords();
        throw EItemFailure(FileFailure(error));
    }
    EndRecord();
    ++FRecords;
}

void TSqlWriter::AfterWork() {
    try {
        TFlatFileWriter::AfterWork();
    } catch (const EInOutError& error) {
        FRecords = WrittenRecords();
        throw EItemFailure(FileFailure(error));
    }
}

qint64 TSqlWriter::GetWrittenCount() const {
    return FRecords;
}

QString TSqlWriter::FileFailure(const Exception& error) const {
    QString text = error.Message() + QStringLiteral("\r\nThe file holds the statements of the first %1 rows whole")
                                         .arg(WrittenRecords());
    if (!CutRecord().isEmpty())
        text += QStringLiteral("; ") + CutRecord();
    return text + QStringLiteral("; the statements of the rows after them are not in it.");
}

void TSqlWriter::SetDateTimeSourceColumns(const QList<bool>& columns) {
    FCreator->DateTimeSourceColumns = columns;
}

void TSqlWriter::SetValueTypeSourceColumns(const QList<bool>& columns) {
    FCreator->WarnUntypedValueColumns(columns);
}

void TSqlWriter::SetValueType(int index, const QString& type) {
    if (index < 0)
        return;
    if (FTypes.size() <= index)
        FTypes.resize(index + 1);
    FTypes[index] = type;
}
