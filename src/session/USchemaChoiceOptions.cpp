/*
 * Describes a set of source tables: one schema plus the names selected from it. Saving, loading,
 * comparison and description each pass to the schema part and then to the items part, over the
 * same section. The item accessors all read `SelectedItems`, and `ApplyItem` copies the schema and
 * one selected name onto a single source options.
 */
#include "session/USchemaChoiceOptions.h"

#include "core/UExceptions.h"
#include "session/USessionDatabases.h"
#include "session/USourceItemsOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSchemaOptions.h"

// Both parts are created here and are never replaced in the code shown, so the dereferences below
// do not meet null.
TSchemaChoiceOptions::TSchemaChoiceOptions()
    : FSchema(std::make_unique<TSourceSchemaOptions>()), FItems(std::make_unique<TSourceItemsOptions>()) {}

TSchemaChoiceOptions::~TSchemaChoiceOptions() = default;

void TSchemaChoiceOptions::SaveToIni(TIniFile& file, const QString& section) {
    FSchema->SaveToIni(file, section);
    FItems->SaveToIni(file, section);
}

void TSchemaChoiceOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    FSchema->LoadFromIni(file, section);
    FItems->LoadFromIni(file, section);
}

bool TSchemaChoiceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSchemaChoiceOptions*>(&other);
    // A model of another class fails the cast and compares unequal; the parts are compared only
    // after that check passes.
    return o && FSchema->SameAs(*o->FSchema) && FItems->SameAs(*o->FItems);
}

void TSchemaChoiceOptions::Refresh() {
    // Only the schema part is refreshed; the selection is left as it was.
    FSchema->Refresh();
}

QString TSchemaChoiceOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + FSchema->GetDescription() +
           QStringLiteral("\r\n") + FItems->GetDescription();
}

QString TSchemaChoiceOptions::GetFirstItem() const {
    // `value(0)` yields an empty string when nothing is selected.
    return FItems->SelectedItems.value(0);
}

int TSchemaChoiceOptions::GetItemCount() const {
    return int(FItems->SelectedItems.size());
}

void TSchemaChoiceOptions::ApplyItem(TSourceOptions& item, int index) const {
    // The valid range is 0 to count − 1. For example, with three tables selected, index 3 or −1
    // throws, and the message ends with the number.
    if (index < 0 || index >= FItems->SelectedItems.size())
        throw Exception(QStringLiteral("TSchemaChoiceOptions.ApplyItem, index out of range: ") +
                        QString::number(index));
    item.SetSchemaName(FSchema->SourceSchema);
    item.SetTableName(FItems->SelectedItems.at(index));
}

int TSchemaChoiceOptions::IndexOfItem(const QString& name) const {
    // The match is exact and case-sensitive; the result is −1 when the name is absent.
    return int(FItems->SelectedItems.indexOf(name));
}

QStringList TSchemaChoiceOptions::GetItems() const {
    return FItems->SelectedItems;
}

QString TSchemaChoiceOptions::GetContainerName() const {
    if (!FSchema->SourceSchema.isEmpty())
        return FSchema->SourceSchema;
    // With an empty schema the source database's name is used. This is itself empty when no source
    // database is published.
    return USessionDatabases::DatabaseName(USessionDatabases::SourceDB());
}
