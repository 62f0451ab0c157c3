#include "session/U1To1ItemMapOptions.h"

#include "session/USourceSetOptions.h"

void T1To1ItemMapOptions::SaveToIni(TIniFile& file, const QString& section) {
    (void)file;
    (void)section;
}

void T1To1ItemMapOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    (void)file;
    (void)section;
}

bool T1To1ItemMapOptions::SameAs(const TDataConvertModel& other) const {
    return dynamic_cast<const T1To1ItemMapOptions*>(&other) != nullptr;
}

void T1To1ItemMapOptions::SelectItem(int index) {
    if (SourceSet)
        SourceSet->SelectItem(index);
}
