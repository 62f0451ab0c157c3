#include "session/UNItemSourceSetOptions.h"

#include "platform/UIniFile.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"

#include <QFile>

namespace {
// Whether the file's text holds `needle` anywhere (letter case as written).
bool FileTextContains(const QString& fileName, const QString& needle) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLocal8Bit(file.readAll()).contains(needle);
}
} // namespace

TNItemSourceSetOptions::TNItemSourceSetOptions(QString itemType, std::unique_ptr<TSourceOptions> item,
                                               QString setType, std::unique_ptr<TSourceSetChoiceOptions> choice)
    : TSourceSetOptions(std::move(itemType), std::move(item)), SetType(std::move(setType)),
      FChoice(std::move(choice)) {
    Item()->SetType = SetType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToIni(TIniFile& file, const QString& section) {
    FChoice->SaveToIni(file, section);
    Item()->SaveToIni(file, section);
}

void TNItemSourceSetOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    FChoice->LoadFromIni(file, section);
    if (!IsNToN() || FileTextContains(file.FileName(), QStringLiteral("MapColumns=")))
        Item()->LoadFromIni(file, section);
    if (FChoice->GetItemCount() > 0) {
        FChoice->ApplyItem(*Item(), 0);
        Item()->Refresh();
    }
}

bool TNItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNItemSourceSetOptions*>(&other);
    return o && FChoice->SameAs(*o->FChoice) && Item()->SameAs(*o->Item());
}

void TNItemSourceSetOptions::Refresh() {
    FChoice->Refresh();
}

QString TNItemSourceSetOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSetType: ") + SetType +
           QStringLiteral("\r\n") + FChoice->GetDescription() + QStringLiteral("\r\n") + Item()->GetDescription();
}

void TNItemSourceSetOptions::SelectItem(int index) {
    FChoice->ApplyItem(*Item(), index);
    TSourceOptions& item = *Item();
    // Columns chosen for an earlier table (all of its columns, by position) say nothing about this one.
    if (!item.MapColumns) {
        item.Columns.clear();
        item.SelectedColumnNames.clear();
    }
    AfterItemChange();
    item.Refresh();
    // A selection the user made by name reads the same columns of every table of a many-to-one
    // session, wherever each table holds them.
    if (!IsNToN() && item.MapColumns && !item.SelectedColumnNames.isEmpty())
        item.RecomputeColumnPositions();
}

int TNItemSourceSetOptions::GetItemCount() const {
    return FChoice->GetItemCount();
}

QString TNItemSourceSetOptions::GetSourceText(int index) const {
    (void)index;
    return FChoice->GetContainerName();
}

QString TNItemSourceSetOptions::GetItemName(int index) const {
    return FChoice->GetItems().value(index);
}
