#include "session/USourceQueryOptions.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"

void TSourceQueryOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("Sql"), USessionValueText::EncodeLineBreaks(Sql));
}

void TSourceQueryOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    Sql = USessionValueText::DecodeLineBreaks(file.ReadString(section, QStringLiteral("Sql")));
}

bool TSourceQueryOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceQueryOptions*>(&other);
    return o && Sql.trimmed() == o->Sql.trimmed();
}

QString TSourceQueryOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSql: ") + Sql;
}
