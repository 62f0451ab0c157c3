#include "session/USourceItemsOptions.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"

namespace {
QStringList ReadNames(const TIniFile& file, const QString& section, const char* key) {
    const QString text = file.ReadString(section, QLatin1String(key));
    return text.isEmpty() ? QStringList() : USessionValueText::SplitCommaText(text);
}
} // namespace

void TSourceItemsOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("SelectedItems"), USessionValueText::CommaText(SelectedItems));
}

void TSourceItemsOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    SelectedItems = ReadNames(file, section, "SelectedItems");
    if (SelectedItems.isEmpty())
        SelectedItems = ReadNames(file, section, "Tables");
    if (SelectedItems.isEmpty())
        SelectedItems = ReadNames(file, section, "Collections");
    if (SelectedItems.isEmpty())
        SelectedItems = IncludedTableMapNames(file.ReadString(section, QStringLiteral("TableMaps")));
}

bool TSourceItemsOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceItemsOptions*>(&other);
    return o && SelectedItems == o->SelectedItems;
}

QString TSourceItemsOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nSelectedItems: ") +
           USessionValueText::CommaText(SelectedItems);
}

QStringList TSourceItemsOptions::IncludedTableMapNames(const QString& text) {
    QString entries = text;
    if (!entries.contains(QLatin1Char(';')))
        entries.replace(QLatin1Char('#'), QLatin1Char(';'));
    QStringList names;
    for (const QString& entry : USessionValueText::SplitList(entries)) {
        const QStringList parts = USessionValueText::SplitParts(entry);
        if (parts.size() >= 2 && USessionValueText::ReadBoolText(parts.at(0)))
            names << parts.at(1);
    }
    return names;
}
