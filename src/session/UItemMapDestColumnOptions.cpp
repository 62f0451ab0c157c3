#include "session/UItemMapDestColumnOptions.h"

void TItemMapDestColumnOptions::SaveToIni(TIniFile& file, const QString& section) {
    (void)file;
    (void)section;
}

void TItemMapDestColumnOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    (void)file;
    (void)section;
}

bool TItemMapDestColumnOptions::SameAs(const TDataConvertModel& other) const {
    return dynamic_cast<const TItemMapDestColumnOptions*>(&other) != nullptr;
}

void TItemMapDestColumnOptions::ApplyFieldsMap(const QString& sourceTable) {
    (void)sourceTable;
}

QString TItemMapDestColumnOptions::PrepareDestTable(const QString& name) {
    return name;
}

QString TItemMapDestColumnOptions::GetDestName(int index) const {
    return Items ? Items->value(index).DestName : QString();
}
