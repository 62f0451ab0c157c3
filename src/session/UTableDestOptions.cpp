#include "session/UTableDestOptions.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "parsing/UDateFormatMatcher.h"
#include "platform/UIniFile.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"
#include "session/USessionDatabases.h"
#include "session/USessionValueText.h"
#include "table/UDBTableStruct.h"
#include "writers/USqlWriter.h"
#include "writers/UUniDBWriter.h"

TTableDestOptions::TTableDestOptions()
    : FSchema(std::make_unique<TDestSchemaOptions>()), FTable(std::make_unique<TDestTableOptions>()),
      FTableStruct(std::make_unique<TDBTableStruct>()), FSqlWriter(std::make_unique<TSqlWriter>()) {
    FTable->DestSchema = FSchema->DestSchema;
    SetDateFormatMatcher(std::make_unique<TTableDateFormatMatcher>(FTableStruct.get()));
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SaveToIni(TIniFile& file, const QString& section) {
    FSchema->SaveToIni(file, section);
    FTable->SaveToIni(file, section);
    file.WriteString(section, QStringLiteral("DestFields"), DestFieldsText());
}

QString TTableDestOptions::DestFieldsText() const {
    QStringList entries;
    entries.reserve(DestFields.size());
    for (const QString& name : DestFields)
        entries << USessionValueText::JoinParts(
            {name, FTableStruct->FieldDBTypes.Value(name), Formats.Value(name), NullIfs.Value(name)});
    return USessionValueText::JoinList(entries);
}

void TTableDestOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    FSchema->LoadFromIni(file, section);
    FTable->LoadFromIni(file, section);
    FTable->DestSchema = FSchema->DestSchema;
    for (const char* key : {"DestFields", "Fields"})
        if (file.ValueExists(section, QLatin1String(key))) {
            ParseDestFields(file.ReadString(section, QLatin1String(key)), *this);
            break;
        }
}

void TTableDestOptions::ParseDestFields(const QString& text, TDestOptions& options) {
    QString separator = QStringLiteral(";");
    if (!text.contains(separator))
        for (const char* candidate : {",", "#", "*"})
            if (text.contains(QLatin1String(candidate))) {
                separator = QLatin1String(candidate);
                break;
            }
    options.ClearColumns();
    for (const QString& entry : USessionValueText::SplitList(text)) {
        const QStringList parts = USessionValueText::SplitParts(entry, separator);
        if (parts.size() < 3)
            throw Exception(QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
        if (parts.size() >= 4)
            options.AddColumn({parts.at(0), parts.at(2), parts.at(3)});
        else
            options.AddColumn({parts.at(0), QString(), parts.at(2)});
    }
}

bool TTableDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTableDestOptions*>(&other);
    return o && FSchema->SameAs(*o->FSchema) && FTable->SameAs(*o->FTable) &&
           DestFields.join(QLatin1Char('\n')) == o->DestFields.join(QLatin1Char('\n')) &&
           Formats.Lines().join(QLatin1Char('\n')) == o->Formats.Lines().join(QLatin1Char('\n')) &&
           NullIfs.Lines().join(QLatin1Char('\n')) == o->NullIfs.Lines().join(QLatin1Char('\n'));
}

void TTableDestOptions::Refresh() {
    TDBTableStruct& s = *FTableStruct;
    s.Clear();
    FTable->DestSchema = FSchema->DestSchema;
    if (GetTableName().isEmpty())
        return;
    s.SetDatabase(&USessionDatabases::RequireTargetDB());
    s.SchemaName = FSchema->DestSchema;
    s.TableName = GetTableName();
    if (!FTable->LoadType.isEmpty())
        s.LoadType = FTable->LoadType;
    s.UpdateKey = FTable->UpdateKey;
    s.FillStruct();
    if (!DestFields.isEmpty()) {
        s.SetFieldNames(DestFields);
        s.DateFormats = Formats;
        s.NullTexts = NullIfs;
    }
}

void TTableDestOptions::MatchSourceColumns(const QStringList& sourceColumns) {
    if (!DestFields.isEmpty() || sourceColumns.isEmpty() || FTableStruct->AllFieldNames.isEmpty())
        return;
    FTableStruct->MatchSourceColumns(sourceColumns);
}

void TTableDestOptions::RefreshAfterNTo1First(const QStringList& sourceColumns) {
    if (!DestFields.isEmpty() || sourceColumns.isEmpty() || FTableStruct->AllFieldNames.isEmpty())
        return;
    const QStringList before = FTableStruct->FieldNames;
    try {
        FTableStruct->MatchSourceColumns(sourceColumns);
    } catch (...) {
        FTableStruct->FieldNames = before;
        throw;
    }
    if (FTableStruct->FieldNames != before && Writer)
        Writer->ColumnsChanged();
}

QString TTableDestOptions::GetDescription() const {
    QStringList selected;
    for (const QString& name : FTableStruct->FieldNames)
        selected << name + QLatin1Char('=') + FTableStruct->FieldDBTypes.Value(name);
    QString text = TDataConvertModel::GetDescription() + QStringLiteral("\r\nDest:") + GetDestText() +
                   QStringLiteral("\r\n") + FTable->GetDescription() + QStringLiteral("\r\nDest Field DB Type:");
    if (!selected.isEmpty())
        text += QStringLiteral("\r\n") + selected.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\nDest All Field DB Type:");
    if (!FTableStruct->FieldDBTypes.IsEmpty())
        text += QStringLiteral("\r\n") + FTableStruct->FieldDBTypes.Text();
    return text;
}

void TTableDestOptions::CreateWriters() {
    FDBWriter = USessionDatabases::RequireTargetConvertFactory().NewWriter();
}

void TTableDestOptions::FreeWriters() {
    Writer = nullptr;
    FDBWriter.reset();
}

void TTableDestOptions::PrepareWriter() {
    if (FTable->SavesToSqlFile() && !FTable->SaveToSqlFile.isEmpty()) {
        FSqlWriter->SetFileName(FTable->SaveToSqlFile);
        if (!FTable->SqlToSqlEncoding.isEmpty())
            FSqlWriter->Encoding = FTable->SqlToSqlEncoding;
        FSqlWriter->SetTableStruct(FTableStruct.get());
        Writer = FSqlWriter.get();
        return;
    }
    // A destination table that is not there because its schema is not there is named for what it is,
    // not for the statement that would fail on it.
    if (FTableStruct->AllFieldNames.isEmpty() && !GetTableName().isEmpty()) {
        TDBObjectFactory& target = USessionDatabases::RequireTargetDB();
        if (TDBDictionary* dictionary = target.Dictionary();
            dictionary && !dictionary->SchemaExists(FSchema->DestSchema))
            throw Exception(QStringLiteral("schema ") + FSchema->DestSchema.trimmed() +
                            QStringLiteral(" does not exist in database ") + dictionary->GetDatabaseName());
    }
    CreateWriters();
    FDBWriter->SetTableStruct(FTableStruct.get());
    FDBWriter->TableEmptied = EmptiedBeforeRun;
    FDBWriter->EmptyError = EmptyError;
    Writer = FDBWriter.get();
}

bool TTableDestOptions::CopiesRows() const {
    return FTable->LoadType != QLatin1String("Struct Only");
}

QString TTableDestOptions::GetDestText() const {
    if (FTable->SavesToSqlFile())
        return FTable->SaveToSqlFile;
    const QString table = GetTableName();
    if (table.isEmpty())
        return {};
    const QString schema = FSchema->DestSchema;
    return QStringLiteral("DB: ") + USessionDatabases::DatabaseName(USessionDatabases::TargetDB()) +
           QStringLiteral(", Table: ") + (schema.isEmpty() ? table : schema + QLatin1Char('.') + table);
}

QString TTableDestOptions::GetTableName() const {
    return FTable->DestTable.trimmed();
}

void TTableDestOptions::FillDefaultFields() {
    ClearColumns();
    for (const QString& name : FTableStruct->AllFieldNames) {
        DestFields << name;
        if (DateFormatMatcher()->IsDateField(name))
            Formats.SetValue(name, QStringLiteral("auto detect"));
    }
}

bool TTableDestOptions::AcceptsFormat(const QString& name) const {
    if (DateFormatMatcher()->IsDateField(name))
        return true;
    const std::optional<TFieldType> type = FTableStruct->FieldDataTypeOf(name);
    return type && IsNumberFieldType(*type);
}
