#include "db/UDBTypeKeys.h"

#include "platform/UIniFile.h"

#include <QFileInfo>
#include <utility>

namespace UDBTypeKeys {

QString ShortNameToKey(const QString& shortName) {
    static const std::pair<const char*, const char*> table[] = {
        {"Sql", "MsSql"}, {"My", "Mysql"}, {"Ora", "Oracle"}, {"PG", "Postgres"}, {"Mdb", "Access"}};
    for (const auto& [name, key] : table) {
        if (shortName == QLatin1String(name))
            return QString::fromLatin1(key);
    }
    return shortName;
}

QString KeyToProviderName(const QString& key) {
    static const std::pair<const char*, const char*> table[] = {
        {"MsSql", "SQL Server"}, {"Mysql", "MySQL"}, {"Postgres", "PostgreSQL"}, {"Sqlite", "SQLite"}};
    for (const auto& [k, provider] : table) {
        if (key == QLatin1String(k))
            return QString::fromLatin1(provider);
    }
    return key;
}

QString ProviderNameToKey(const QString& providerName) {
    static const std::pair<const char*, const char*> table[] = {{"postgres", "Postgres"}, {"sql server", "MsSql"},
                                                                {"mysql", "Mysql"},       {"sqlite", "Sqlite"},
                                                                {"dbf", "DBF"}};
    const QString lower = providerName.toLower();
    for (const auto& [word, key] : table) {
        if (lower.contains(QLatin1String(word)))
            return QString::fromLatin1(key);
    }
    return providerName;
}

QString KeyToProviderClass(const QString& key) {
    static const std::pair<const char*, const char*> table[] = {
        {"MsSql", "SQLServer"}, {"Postgres", "PostgreSQL"}, {"Mysql", "MySQL"}, {"Sqlite", "SQLite"}, {"Dbf", "DBF"}};
    const QString k = ProviderNameToKey(key);
    for (const auto& [name, provider] : table) {
        if (k == QLatin1String(name)) {
            const QString base = QString::fromLatin1(provider) + QStringLiteral("UniProvider");
            return base + QStringLiteral(".T") + base;
        }
    }
    return k;
}

QString IniSectionDBType(const QString& fileName, const QString& section) {
    const QString provider =
        TIniFile(QFileInfo(fileName).absoluteFilePath()).ReadString(section, QStringLiteral("DBType")).trimmed();
    return provider.isEmpty() ? MsSql : ProviderNameToKey(provider);
}

} // namespace UDBTypeKeys
