#include "session/UNTo1ItemMapOptions.h"

#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/USourceSetOptions.h"

void TNTo1ItemMapOptions::SaveToIni(TIniFile& file, const QString& section) {
    (void)file;
    (void)section;
}

void TNTo1ItemMapOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    (void)file;
    (void)section;
}

bool TNTo1ItemMapOptions::SameAs(const TDataConvertModel& other) const {
    return dynamic_cast<const TNTo1ItemMapOptions*>(&other) != nullptr;
}

void TNTo1ItemMapOptions::SelectItem(int index) {
    // The destination learns its place first, so it is right also when the table cannot be selected.
    if (DestSet && DestSet->Item())
        DestSet->Item()->SetNTo1Position(index == 0, index + 1 == GetItemCount());
    SourceSet->SelectItem(index);
}
