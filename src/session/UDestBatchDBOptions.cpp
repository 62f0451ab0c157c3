#include "session/UDestBatchDBOptions.h"

#include "platform/UIniFile.h"

void TDestBatchDBOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("LoadType"), LoadType);
}

void TDestBatchDBOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    LoadType = file.ReadString(section, QStringLiteral("LoadType"));
    if (LoadType == QLatin1String("0"))
        LoadType = QStringLiteral("Replace");
    else if (LoadType == QLatin1String("1"))
        LoadType = QStringLiteral("Append");
}

bool TDestBatchDBOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestBatchDBOptions*>(&other);
    return o && LoadType == o->LoadType;
}

QString TDestBatchDBOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\nLoadType: ") + LoadType;
}
