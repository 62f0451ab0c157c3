/*
 * Describes a destination schema that receives a set of tables. It combines the schema options
 * with batch options that carry the load type. `ExistingTables` caches the target catalogue's
 * table list for that schema and feeds `IsNewTable`. `ApplySourceItem` points one destination
 * options at the schema, a table named after the source item and the batch load type, then clears
 * and refreshes it.
 */
#include "session/USchemaContainOptions.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "session/UDestBatchDBOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"
#include "session/USessionDatabases.h"
#include "session/UTableDestOptions.h"

TSchemaContainOptions::TSchemaContainOptions()
    : FSchema(std::make_unique<TDestSchemaOptions>()), FBatch(std::make_unique<TDestBatchDBOptions>()) {
    // The table list is read at construction. When no target database is connected, the list stays
    // empty and every name counts as new.
    Refresh();
}

TSchemaContainOptions::~TSchemaContainOptions() = default;

void TSchemaContainOptions::SaveToIni(TIniFile& file, const QString& section) {
    FSchema->SaveToIni(file, section);
    FBatch->SaveToIni(file, section);
}

void TSchemaContainOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    FSchema->LoadFromIni(file, section);
    FBatch->LoadFromIni(file, section);
}

bool TSchemaContainOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSchemaContainOptions*>(&other);
    return o && FSchema->SameAs(*o->FSchema) && FBatch->SameAs(*o->FBatch);
}

void TSchemaContainOptions::Refresh() {
    TDBObjectFactory* db = USessionDatabases::TargetDB();
    // When not connected, the list keeps whatever it held before rather than being cleared.
    if (USessionDatabases::IsConnected(db))
        ExistingTables = db->Dictionary()->GetTables(FSchema->DestSchema);
}

QString TSchemaContainOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + FSchema->GetDescription() +
           QStringLiteral("\r\n") + FBatch->GetDescription();
}

void TSchemaContainOptions::ApplySourceItem(TDestOptions& item, const TSourceItemName& source) {
    const QString name = MakeItemName(source.Name);
    // Only table destinations get the schema, table name and load type; any other item is only
    // cleared and refreshed.
    if (auto* table = dynamic_cast<TTableDestOptions*>(&item)) {
        // The schema is set on both the schema part and the table part so that the two stay equal.
        table->Schema()->DestSchema = FSchema->DestSchema;
        table->Table()->DestSchema = FSchema->DestSchema;
        table->Table()->DestTable = name;
        table->Table()->LoadType = FBatch->LoadType;
    }
    // The columns are cleared after the new table is set and before `Refresh`, so the lists from
    // the item's previous table are not carried over.
    item.ClearColumns();
    item.Refresh();
}

bool TSchemaContainOptions::IsNewTable(const QString& name) const {
    // This is a linear, case-insensitive search. For example, "ORDERS" matches "Orders" and is
    // reported as not new.
    for (const QString& table : ExistingTables)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString TSchemaContainOptions::GetContainerName() const {
    if (!FSchema->DestSchema.isEmpty())
        return FSchema->DestSchema;
    // With an empty schema the target database's name is used. It is empty when no target database
    // is published.
    return USessionDatabases::DatabaseName(USessionDatabases::TargetDB());
}
