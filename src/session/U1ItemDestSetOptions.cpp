#include "session/U1ItemDestSetOptions.h"

#include "session/UDestOptions.h"

void T1ItemDestSetOptions::SaveToIni(TIniFile& file, const QString& section) {
    Item()->SaveToIni(file, section);
}

void T1ItemDestSetOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    Item()->LoadFromIni(file, section);
    Item()->Refresh();
}

bool T1ItemDestSetOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const T1ItemDestSetOptions*>(&other);
    return o && Item()->SameAs(*o->Item());
}

QString T1ItemDestSetOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + Item()->GetDescription();
}

QString T1ItemDestSetOptions::GetDestText(int index) const {
    (void)index;
    return Item()->GetDestText();
}
