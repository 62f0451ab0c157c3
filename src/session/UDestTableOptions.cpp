#include "session/UDestTableOptions.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"
#include "table/UTableStruct.h"

namespace {
const char* const kLoadTypes[] = {"Append", "Replace", "Update", "Upsert"};
} // namespace

int TDestTableOptions::LoadTypeNumber(const QString& loadType) {
    for (int i = 0; i < 4; ++i)
        if (loadType == QLatin1String(kLoadTypes[i]))
            return i;
    return -1;
}

bool TDestTableOptions::NeedsUpdateKey() const { return TTableStruct::LoadTypeNeedsKey(LoadType); }

void TDestTableOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("DestTable"), DestTable);
    if (LoadType.isEmpty())
        LoadType = QStringLiteral("Replace");
    // A load type without a number ("Struct Only" of a set's item) has no place in the key; the key
    // is left as it is.
    if (const int number = LoadTypeNumber(LoadType); number >= 0)
        file.WriteInteger(section, QStringLiteral("LoadType"), number);
    if (NeedsUpdateKey())
        file.WriteString(section, QStringLiteral("UpdateKey"), UpdateKey);
    file.WriteString(section, QStringLiteral("SaveTo"), SaveTo);
    file.WriteString(section, QStringLiteral("SaveToSqlFile"), SaveToSqlFile);
    file.WriteString(section, QStringLiteral("SqlToSqlEncoding"), SqlToSqlEncoding);
}

void TDestTableOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    DestTable = file.ReadString(section, QStringLiteral("DestTable"));
    if (DestTable.isEmpty())
        DestTable = file.ReadString(section, QStringLiteral("Table"));
    // Anything but one of the four numbers would leave the load type to a default that empties the
    // destination table: it is refused.
    const QString loadType = file.ReadString(section, QStringLiteral("LoadType"));
    if (loadType.isEmpty()) {
        LoadType = QLatin1String(kLoadTypes[0]);
    } else if (loadType.size() == 1 && loadType.at(0) >= QLatin1Char('0') && loadType.at(0) <= QLatin1Char('3')) {
        LoadType = QLatin1String(kLoadTypes[loadType.at(0).unicode() - '0']);
    } else {
        USessionValueText::RefuseValue(QStringLiteral("LoadType"), loadType,
                                       QStringLiteral("not a load type; a table is loaded by 0 (Append), 1 (Replace), "
                                                      "2 (Update) or 3 (Upsert)"));
    }
    UpdateKey = file.ReadString(section, QStringLiteral("UpdateKey"));
    SaveTo = file.ReadString(section, QStringLiteral("SaveTo"), SaveToDatabase);
    if (USessionValueText::ReadBoolKey(file, section, QStringLiteral("SaveToSql")))
        SaveTo = SaveToSqlFileText;
    SaveToSqlFile = file.ReadString(section, QStringLiteral("SaveToSqlFile"));
    SqlToSqlEncoding = file.ReadString(section, QStringLiteral("SqlToSqlEncoding"));
}

bool TDestTableOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestTableOptions*>(&other);
    return o && DestTable == o->DestTable && LoadType == o->LoadType && UpdateKey == o->UpdateKey &&
           SaveTo == o->SaveTo && SaveToSqlFile == o->SaveToSqlFile && SqlToSqlEncoding == o->SqlToSqlEncoding;
}

QString TDestTableOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() +
           QStringLiteral("\r\nDestTable: %1, LoadType: %2, UpdateKey: %3, SaveTo: %4, SaveToSqlFile: %5, "
                          "SqlToSqlEncoding: %6")
               .arg(DestTable, LoadType, UpdateKey, SaveTo, SaveToSqlFile, SqlToSqlEncoding);
}
