/*
 * Builds a copy session from its type options through the factory and owns every option object in
 * one vector. The order of that vector fixes how the session loads, saves, compares and logs its
 * options. A file load reads and refreshes each model, then settles the convert type, while a run
 * copy reads another session's written file without refreshing. Per-item work goes through the
 * item map: `PrepareRun`, then `ConfigOne`, the copy and `AfterConvertOne` for each item, then
 * `FinishRun`. `ConfigOne` points the single reused work item at the current options.
 */
#include "session/UConvertSession.h"

#include "log/ULog.h"
#include "platform/UIniFile.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"

#include <QFileInfo>

namespace {
template <class T>
T* Keep(std::vector<std::unique_ptr<TDataConvertModel>>& models, std::unique_ptr<T> model) {
    // The raw pointer is taken before the move, because `model` is empty afterwards. The vector
    // keeps ownership, and the returned pointer stays valid while the vector holds the object.
    T* raw = model.get();
    models.push_back(std::move(model));
    return raw;
}
} // namespace

TConvertSession::TConvertSession(const TConvertTypeOptions& typeOptions, const TSessionFileSetting& setting,
                                 TConvertSessionObjectFactory& factory)
    : TTaskSession(setting), FFactory(factory) {
    auto ownTypeOptions = std::make_unique<TConvertTypeOptions>();
    ownTypeOptions->CopyFrom(typeOptions);
    FTypeOptions = Keep(FModels, std::move(ownTypeOptions));
    FSourceSet = Keep(FModels, factory.NewSourceSetOptions(*FTypeOptions));
    FDestSet = Keep(FModels, factory.NewDestSetOptions(*FTypeOptions));
    FItemMap = Keep(FModels, factory.NewItemMapOptions(*FTypeOptions));
    FItemMap->SetSourceSet(FSourceSet);
    FItemMap->SetDestSet(FDestSet);
    FRowsSelectOptions = Keep(FModels, std::make_unique<TConvertRowsSelectOptions>());
    FMiscOptions = Keep(FModels, std::make_unique<TConvertMiscOptions>());
    FItem = std::make_unique<TConvertItem>();
}

TConvertSession::~TConvertSession() = default;

void TConvertSession::LoadFromFile(const QString& fileName) {
    TTaskSession::LoadFromFile(fileName);
    const TIniFile file(fileName);
    const QString section = SectionName();
    for (const auto& model : FModels) {
        model->LoadFromIni(file, section);
        model->Refresh();
    }
    // The convert type is taken from the extension only when it is empty; "orders.ulq" gives the
    // type registered for ".ulq", matched without letter case. An unregistered extension leaves
    // the type empty.
    if (FTypeOptions->ConvertType.isEmpty())
        FTypeOptions->ConvertType =
            FFactory.GetConvertTypeForExt(QLatin1Char('.') + QFileInfo(fileName).suffix());
    // A file without type keys would otherwise leave the session without its source and destination
    // types, which the run consults.
    FTypeOptions->CompleteFromConvertType();
}

void TConvertSession::LoadRunFrom(const TConvertSession& other, const QString& writtenFile) {
    const TIniFile file(writtenFile);
    const QString section = SectionName();
    // No option is refreshed from the catalogues here: every item of a run refreshes what it is aimed
    // at when it is selected, and the lists of the whole schema only serve the wizard. A pair that
    // read them would ask the server for every table of both schemas before its first item.
    for (const auto& model : FModels)
        model->LoadFromIni(file, section);
    // The convert type comes from `other` rather than from the written file, so the copy keeps the
    // kind the run started with. The source and destination types are then refilled from it.
    FTypeOptions->ConvertType = other.FTypeOptions->ConvertType;
    FTypeOptions->CompleteFromConvertType();
    auto* map = dynamic_cast<TNToNItemMapOptions*>(FItemMap);
    auto* otherMap = dynamic_cast<const TNToNItemMapOptions*>(other.FItemMap);
    // For other kinds of map, or when either cast fails, the keys of the written file are all that
    // is copied.
    if (map && otherMap)
        map->TakeRunFrom(*otherMap);
}

bool TConvertSession::Equals(const TTaskSession& other) const {
    const auto* o = dynamic_cast<const TConvertSession*>(&other);
    // Models are compared by position, so this relies on both sessions having built them in the
    // same order. Sessions of different shapes can have the same count and then fail on the first
    // model of a differing class.
    if (!o || o->FModels.size() != FModels.size())
        return false;
    for (size_t i = 0; i < FModels.size(); ++i)
        if (!FModels[i]->SameAs(*o->FModels[i]))
            return false;
    return true;
}

void TConvertSession::WriteModels(const QString& fileName) {
    TIniFile file(fileName);
    const QString section = SectionName();
    for (const auto& model : FModels)
        model->SaveToIni(file, section);
}

bool TConvertSession::IsBlank() const {
    // A session counts as blank only while it has no file name and either the first item has no
    // destination text or there are no items at all.
    return FileName.isEmpty() && (FDestSet->GetDestText(0).trimmed().isEmpty() || ItemCount() == 0);
}

std::unique_ptr<TTaskSession> TConvertSession::NewOfSameType() const {
    return FFactory.CreateSession(*FTypeOptions);
}

QString TConvertSession::GetDescription(int index) const {
    return QStringLiteral("From : ") + FSourceSet->GetSourceText(index) + QStringLiteral("\r\n") +
           QStringLiteral("To : ") + FDestSet->GetDestText(index);
}

int TConvertSession::ItemCount() const {
    return FItemMap->GetItemCount();
}

QStringList TConvertSession::PrepareRun() {
    return FItemMap->PrepareRun();
}

void TConvertSession::AfterConvertOne(int index) {
    FItemMap->AfterConvertOne(index);
}

QStringList TConvertSession::FinishRun() {
    return FItemMap->FinishRun();
}

QStringList TConvertSession::TakeRunNotes() {
    return FItemMap->TakeRunNotes();
}

void TConvertSession::ConfigOne(int index) {
    FItemMap->SelectItem(index);
    TLogger& log = TLog::Global();
    for (const auto& model : FModels)
        log.Debug(model->GetDescription());
    // This is set on every selection because the one work item is reused for every index.
    FItem->IsMultiItem = ItemCount() > 1;
    FItem->SessionFileName = FileName;
    FItem->SetOptions(FTypeOptions, FSourceSet->Item(), FDestSet->Item(), FRowsSelectOptions, FMiscOptions);
}

bool TConvertSession::ConvertNeeded() const {
    // With no current destination the copy still goes ahead; otherwise the destination decides.
    return !FDestSet->Item() || FDestSet->Item()->CopiesRows();
}

QString TConvertSession::CurrentSourceItemText() const {
    const TSourceOptions* source = FSourceSet->Item();
    if (!source)
        return {};
    return source->ItemName.isEmpty() ? source->GetTableName() : source->ItemName;
}

QString TConvertSession::CurrentDestItemText() const {
    return FDestSet->Item() ? FDestSet->Item()->GetTableName() : QString();
}

QString TConvertSession::SourceItemName(int index) const {
    return FItemMap->GetSourceItemName(index);
}
