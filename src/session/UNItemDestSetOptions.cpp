#include "session/UNItemDestSetOptions.h"

#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"

TNItemDestSetOptions::TNItemDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> item,
                                           std::unique_ptr<TDestSetContainOptions> container)
    : TDestSetOptions(std::move(itemType), std::move(item)), FContainer(std::move(container)) {
    Item()->SetItem = true;
}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SaveToIni(TIniFile& file, const QString& section) {
    FContainer->SaveToIni(file, section);
}

void TNItemDestSetOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    FContainer->LoadFromIni(file, section);
}

bool TNItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNItemDestSetOptions*>(&other);
    return o && FContainer->SameAs(*o->FContainer);
}

void TNItemDestSetOptions::Refresh() {
    FContainer->Refresh();
}

QString TNItemDestSetOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + FContainer->GetDescription() +
           QStringLiteral("\r\n") + Item()->GetDescription();
}

void TNItemDestSetOptions::ApplySourceItem(const TSourceItemName& source) {
    // The container refreshes the item once it is aimed.
    FContainer->ApplySourceItem(*Item(), source);
}

QString TNItemDestSetOptions::GetDestText(int index) const {
    (void)index;
    return FContainer->GetContainerName();
}
