#include "session/USourceOptions.h"

#include "core/UExceptions.h"
#include "platform/UIniFile.h"
#include "readers/UDataReader.h"
#include "session/USessionValueText.h"
#include "table/UTableStruct.h"

namespace {
QString ColumnsText(const QList<int>& columns) {
    QStringList items;
    items.reserve(columns.size());
    for (int position : columns)
        items << QString::number(position + 1);
    return USessionValueText::JoinList(items);
}
} // namespace

TSourceOptions::TSourceOptions() : FTableStruct(std::make_unique<TTableStruct>()) {}

TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::ResetTableStruct() { FTableStruct = CreateTableStruct(); }

std::unique_ptr<TTableStruct> TSourceOptions::CreateTableStruct() {
    return std::make_unique<TTableStruct>();
}

void TSourceOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("Columns"), ColumnsText(Columns));
    file.WriteString(section, QStringLiteral("SelectedColumnNames"),
                     USessionValueText::JoinList(SelectedColumnNames));
    USessionValueText::WriteBoolKey(file, section, QStringLiteral("MapColumns"), MapColumns);
}

void TSourceOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    QList<int> columns;
    for (const QString& item : USessionValueText::SplitList(file.ReadString(section, QStringLiteral("Columns")))) {
        bool ok = false;
        const int position = item.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value (session key Columns)").arg(item));
        columns << position - 1;
    }
    Columns = columns;
    SelectedColumnNames =
        USessionValueText::SplitList(file.ReadString(section, QStringLiteral("SelectedColumnNames")));
    MapColumns = USessionValueText::ReadBoolKey(file, section, QStringLiteral("MapColumns"));
}

bool TSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceOptions*>(&other);
    return o && ClassName() == o->ClassName() && ColumnsText(Columns) == ColumnsText(o->Columns) &&
           USessionValueText::JoinList(SelectedColumnNames) ==
               USessionValueText::JoinList(o->SelectedColumnNames) &&
           MapColumns == o->MapColumns;
}

void TSourceOptions::Refresh() {
    AllColumnNames.clear();
    SampleRows.clear();
    FTableStruct->Clear();
    if (!HasSource())
        return;
    PreparePreviewReader();
    TDataReader& reader = *FReader;
    reader.OpenFirst(SampleRowCount);
    try {
        const int count = reader.GetFieldCount();
        for (int i = 0; i < count; ++i)
            AllColumnNames << reader.GetFieldName(i);
        for (int row = 0; row < SampleRowCount && reader.HasNext(); ++row) {
            QStringList values;
            values.reserve(count);
            // A NULL value is a null text and no other is, so that the pages can show NULL apart from
            // an empty text.
            for (int i = 0; i < count; ++i) {
                const QString value = reader.GetValue(i);
                values << (reader.IsNull(i) ? QString() : value.isNull() ? QStringLiteral("") : value);
            }
            SampleRows << values;
            reader.Next();
        }
    } catch (...) {
        try {
            reader.Close();
        } catch (const Exception&) {
            // The reading error is the one to report.
        }
        throw;
    }
    reader.Close();
}

QString TSourceOptions::GetDescription() const {
    QString text = TDataConvertModel::GetDescription() + QStringLiteral("\r\nSource:") + GetSourceText() +
                   QStringLiteral("\r\n") + FieldTypesHeading();
    try {
        const QString types = GetFieldTypeList().Text();
        if (!types.isEmpty())
            text += QStringLiteral("\r\n") + types;
    } catch (const Exception&) {
        // A structure without types for every column describes nothing more.
    }
    return text;
}

TDataReader* TSourceOptions::GetReader() {
    return FReader.get();
}

QStringList TSourceOptions::GetSelectedColumnNames() const {
    if (Columns.isEmpty())
        return AllColumnNames;
    QStringList names;
    names.reserve(Columns.size());
    for (int position : Columns)
        if (position >= 0 && position < AllColumnNames.size())
            names << AllColumnNames.at(position);
    return names;
}

void TSourceOptions::CheckColumns() {
    for (int position : Columns)
        if (position < 0 || position >= AllColumnNames.size()) {
            Columns.clear();
            return;
        }
}

int TSourceOptions::IndexOfColumn(const QString& name) const {
    for (qsizetype i = 0; i < AllColumnNames.size(); ++i)
        if (AllColumnNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TSourceOptions::RefillTableStruct() {
    FillTableStruct();
}

TNameValueList TSourceOptions::GetFieldTypeList() const {
    return FTableStruct->GetFieldTypeList();
}

QStringList TSourceOptions::GetNotNullFieldNames() const {
    return FTableStruct->NotNullFieldNames;
}

void TSourceOptions::PrepareConvert() {
    BeforeOpen();
    Refresh();
    CheckColumns();
    if (Columns.isEmpty())
        SelectAllColumns();
    FillTableStruct();
    PrepareReader();
}

void TSourceOptions::SelectAllColumns() {
    Columns.clear();
    for (qsizetype i = 0; i < AllColumnNames.size(); ++i)
        Columns << int(i);
    SelectedColumnNames = AllColumnNames;
}

void TSourceOptions::RecomputeColumnPositions() {
    Columns.clear();
    for (const QString& name : SelectedColumnNames)
        Columns << IndexOfColumn(name);
}

QList<QStringList> TSourceOptions::SelectedSampleRows() const {
    if (Columns.isEmpty() || USessionValueText::TrimmedLines(GetSelectedColumnNames()) == USessionValueText::TrimmedLines(AllColumnNames))
        return SampleRows;
    QList<QStringList> rows;
    rows.reserve(SampleRows.size());
    for (const QStringList& row : SampleRows) {
        QStringList values;
        values.reserve(Columns.size());
        for (int position : Columns)
            values << row.value(position);
        rows << values;
    }
    return rows;
}
