#include "session/UTableItemMapDestColumnOptions.h"

#include "core/UExceptions.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "platform/UIniFile.h"
#include "session/UDestOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/UNItemDestSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDatabases.h"
#include "session/USessionValueText.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "table/UCreateDestTableCommand.h"
#include "table/UTableCreateHelper.h"

#include <utility>

namespace {
QString HashAsSemicolon(const QString& text) {
    if (text.contains(QLatin1Char(';')))
        return text;
    QString result = text;
    result.replace(QLatin1Char('#'), QLatin1Char(';'));
    return result;
}
} // namespace

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions()
    : FHelper(std::make_unique<TTableCreateHelper>()), FCommand(std::make_unique<TCreateDestTableCommand>()) {}

TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

void TTableItemMapDestColumnOptions::SaveToIni(TIniFile& file, const QString& section) {
    QStringList entries;
    if (Items)
        for (const TItemMapItem& item : *Items)
            entries << USessionValueText::JoinParts(
                {USessionValueText::CompositeBoolText(item.Included), item.SourceName, item.DestName});
    file.WriteString(section, QStringLiteral("TableMaps"), USessionValueText::JoinList(entries));
    QStringList pairs;
    for (const auto& [table, text] : FieldsMaps)
        pairs << table + QLatin1Char('=') + text;
    file.WriteString(section, QStringLiteral("FieldsMaps"), USessionValueText::CommaText(pairs));
}

void TTableItemMapDestColumnOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    if (Items && file.ValueExists(section, QStringLiteral("TableMaps"))) {
        Items->clear();
        const QString text = HashAsSemicolon(file.ReadString(section, QStringLiteral("TableMaps")));
        for (const QString& entry : USessionValueText::SplitList(text)) {
            const QStringList parts = USessionValueText::SplitParts(entry);
            if (parts.size() >= 3 && USessionValueText::ReadBoolText(parts.at(0)))
                Items->append({true, parts.at(1), parts.at(2)});
        }
    }
    FieldsMaps.clear();
    QString text = HashAsSemicolon(file.ReadString(section, QStringLiteral("FieldsMaps")));
    text.remove(QLatin1Char('"'));
    if (text.isEmpty())
        return;
    for (const QString& pair : text.split(QLatin1Char(','))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals > 0)
            FieldsMaps.append({pair.left(equals), pair.mid(equals + 1)});
    }
}

bool TTableItemMapDestColumnOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTableItemMapDestColumnOptions*>(&other);
    return o && FieldsMaps == o->FieldsMaps;
}

QString TTableItemMapDestColumnOptions::FieldsMapOf(const QString& sourceTable) const {
    for (const auto& [table, text] : FieldsMaps)
        if (table == sourceTable)
            return text;
    return {};
}

void TTableItemMapDestColumnOptions::SetFieldsMap(const QString& sourceTable, const QString& text) {
    for (auto& pair : FieldsMaps)
        if (pair.first == sourceTable) {
            pair.second = text;
            return;
        }
    FieldsMaps.append({sourceTable, text});
}

void TTableItemMapDestColumnOptions::ApplyFieldsMap(const QString& sourceTable) {
    TSourceOptions* source = SourceSet ? SourceSet->Item() : nullptr;
    TDestOptions* dest = DestSet ? DestSet->Item() : nullptr;
    if (!source || !dest)
        return;
    if (TableCreated) {
        source->SelectAllColumns();
        dest->FillDefaultFields();
        SetFieldsMap(sourceTable, TFieldsMapStringTranslator::ToText(*source, *dest));
        return;
    }
    TFieldsMapStringTranslator::Apply(FieldsMapOf(sourceTable), *source, *dest);
}

QString TTableItemMapDestColumnOptions::PrepareDestTable(const QString& name) {
    TableCreated = false;
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet);
    TDestSetContainOptions* container = destSet ? destSet->Container() : nullptr;
    TSourceOptions* source = SourceSet ? SourceSet->Item() : nullptr;
    if (!container || !source)
        return name;
    container->Refresh();
    if (!container->IsNewTable(name))
        return name;
    TDBObjectFactory& target = USessionDatabases::RequireTargetDB();
    // The command is bound to the target database it was made for; a run against another target
    // database (a new logon) binds it again.
    if (FCommandDB != &target) {
        FCommand->Create(&target);
        FCommandDB = &target;
    }
    auto* schemaContainer = dynamic_cast<TSchemaContainOptions*>(container);
    const QString destSchema = schemaContainer ? schemaContainer->Schema()->DestSchema : QString();
    FCommand->CopyIndexesAndConstraints =
        schemaContainer && schemaContainer->Schema()->CopyIndexesAndConstraints;
    QString created;
    if (source->IsTableSource()) {
        created = FCommand->CreateTableFromSource(USessionDatabases::RequireSourceDB().DBType(),
                                                  source->GetSchemaName(), source->GetTableName(), target.DBType(),
                                                  destSchema, name);
    } else {
        source->RefillTableStruct();
        FHelper->DestSchema = destSchema;
        FHelper->TableName = name;
        FHelper->MapQueryFields(source->GetFieldTypeList(), target.DBType(), source->GetNotNullFieldNames());
        created = FCommand->CreateTableFromFields(destSchema, name, FHelper->MappedFields.Lines(),
                                                  FHelper->NotNullFields);
    }
    // Only a table that now exists counts as created: a failed creation leaves the column map of the
    // pair as stored and no index statements to run after the copy.
    TableCreated = true;
    return created;
}

void TTableItemMapDestColumnOptions::FinishTable() {
    // Only a table created for this item has index statements waiting; an existing table has none.
    if (!TableCreated || !FCommandDB)
        return;
    try {
        FCommand->CreateIndexes();
    } catch (const Exception& error) {
        // The rows are in the table; only the index is missing, and the log says which.
        const QString note =
            QStringLiteral("An index of the created table could not be created; the rows are kept:\r\n") +
            error.Message();
        TLog::Global().Error(note);
        FNotes << note;
    }
}

QStringList TTableItemMapDestColumnOptions::FinishRun() {
    return FCommandDB ? FCommand->CreateForeignKeys() : QStringList();
}

QStringList TTableItemMapDestColumnOptions::TakeNotes() {
    QStringList notes = std::exchange(FNotes, {});
    if (FCommandDB)
        notes << FCommand->TakeNotes();
    return notes;
}
