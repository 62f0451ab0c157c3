#include "session/UTableItemMapSourceColumnOptions.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"

void TTableItemMapSourceColumnOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    TItemMapSourceColumnOptions::LoadFromIni(file, section);
    if (!Items)
        return;
    QStringList names;
    for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
        const QString text = file.ReadString(section, QLatin1String(key));
        if (!text.isEmpty())
            names = USessionValueText::SplitCommaText(text);
        if (!names.isEmpty())
            break;
    }
    Items->clear();
    for (const QString& name : names)
        Items->append({true, name, QString()});
}
