/*
 * Stores the load mode of a set of destination tables as the text key "LoadType". Reading
 * normalizes legacy digits and letter case, so comparison and description see one spelling.
 */
#include "session/UDestBatchDBOptions.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"

void TDestBatchDBOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("LoadType"), LoadType);
}

void TDestBatchDBOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    const QString text = file.ReadString(section, QStringLiteral("LoadType"));
    // The legacy digits map "0" to "Replace" and "1" to "Append". A missing or empty key stays
    // empty and is not refused.
    if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("1")) {
        LoadType = text == QLatin1String("0") ? QStringLiteral("Replace")
                   : text == QLatin1String("1") ? QStringLiteral("Append")
                                                : QString();
        return;
    }
    // Text such as "APPEND" is stored as "Append", so the exact comparison in `SameAs` treats both
    // spellings as equal after loading.
    for (const QString& known : {QStringLiteral("Replace"), QStringLiteral("Append"), QStringLiteral("Struct Only")})
        if (text.compare(known, Qt::CaseInsensitive) == 0) {
            LoadType = known;
            return;
        }
    // Any other text, for example "2", stops the load here.
    USessionValueText::RefuseValue(QStringLiteral("LoadType"), text,
                                   QStringLiteral("not a load type; a set of tables is loaded by Append, Replace or "
                                                  "Struct Only (or the older 0 for Replace and 1 for Append)"));
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestBatchDBOptions*>(&other);
    return o && LoadType == o->LoadType;
}

QString TDestBatchDBOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nLoadType: ") + LoadType;
}
