#include "session/USourceTableOptions.h"

#include "platform/UIniFile.h"

void TSourceTableOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("SourceTable"), SourceTable);
}

void TSourceTableOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    SourceTable = file.ReadString(section, QStringLiteral("SourceTable"));
    if (SourceTable.isEmpty())
        SourceTable = file.ReadString(section, QStringLiteral("Table"));
}

bool TSourceTableOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceTableOptions*>(&other);
    return o && SourceTable == o->SourceTable;
}

QString TSourceTableOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSourceTable: ") + SourceTable;
}
