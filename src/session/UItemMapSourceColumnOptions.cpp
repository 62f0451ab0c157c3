#include "session/UItemMapSourceColumnOptions.h"

#include "session/USessionValueText.h"

void TItemMapSourceColumnOptions::SaveToIni(TIniFile& file, const QString& section) {
    USessionValueText::WriteBoolKey(file, section, QStringLiteral("IncludeAllSourceItems"), IncludeAllSourceItems);
}

void TItemMapSourceColumnOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    IncludeAllSourceItems = USessionValueText::ReadBoolKey(file, section, QStringLiteral("IncludeAllSourceItems"), true);
}

bool TItemMapSourceColumnOptions::SameAs(const TDataConvertModel& other) const {
    return dynamic_cast<const TItemMapSourceColumnOptions*>(&other) != nullptr;
}
