#include "session/U1ItemSourceSetOptions.h"

#include "session/USourceOptions.h"

void T1ItemSourceSetOptions::SaveToIni(TIniFile& file, const QString& section) {
    Item()->SaveToIni(file, section);
}

void T1ItemSourceSetOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    Item()->LoadFromIni(file, section);
    Item()->RequireSource();
    Item()->Refresh();
}

bool T1ItemSourceSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const T1ItemSourceSetOptions*>(&other);
    return o && Item()->SameAs(*o->Item());
}

QString T1ItemSourceSetOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + Item()->GetDescription();
}

void T1ItemSourceSetOptions::SelectItem(int index) {
    (void)index;
}

QString T1ItemSourceSetOptions::GetSourceText(int index) const {
    (void)index;
    return Item()->GetSourceText();
}

QString T1ItemSourceSetOptions::GetItemName(int index) const {
    (void)index;
    const QString table = Item()->GetTableName();
    return table.isEmpty() ? Item()->ItemName : table;
}
