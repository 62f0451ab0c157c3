/*
 * Stores, compares and describes the rows selection of a copy session: the load-rows type text and
 * the two row counts. On load, the counts are read through `USessionValueText::ReadRowCountKey`
 * rather than as plain integers.
 */
#include "session/UConvertRowsSelectOptions.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"

bool TConvertRowsSelectOptions::IsPart() const {
    // The stored text is lowercased before comparing, so "Part", "PART" and "part" all select
    // rows. Any other text, empty included, means all rows.
    return LoadRowsType.toLower() == QLatin1String("part");
}

void TConvertRowsSelectOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("LoadRowsType"), LoadRowsType);
    file.WriteInteger(section, QStringLiteral("LoadRows"), LoadRows);
    file.WriteInteger(section, QStringLiteral("SkipRows"), SkipRows);
}

void TConvertRowsSelectOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    LoadRowsType = file.ReadString(section, QStringLiteral("LoadRowsType"));
    LoadRows = USessionValueText::ReadRowCountKey(file, section, QStringLiteral("LoadRows"));
    SkipRows = USessionValueText::ReadRowCountKey(file, section, QStringLiteral("SkipRows"));
}

bool TConvertRowsSelectOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TConvertRowsSelectOptions*>(&other);
    // The type text is compared exactly, so "part" and "Part" count as different settings even
    // though IsPart treats them alike.
    return o && LoadRowsType == o->LoadRowsType && LoadRows == o->LoadRows && SkipRows == o->SkipRows;
}

QString TConvertRowsSelectOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() +
           QStringLiteral("\r\nLoadRowsType: %1, LoadRows: %2, SkipRows: %3")
               .arg(LoadRowsType, QString::number(LoadRows), QString::number(SkipRows));
}
