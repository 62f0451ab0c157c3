#pragma once

#include <QString>

// The tables that turn database type keys, short names and provider names into one another. Each
// is an ordered list of tests; the first match wins and a text that matches nothing passes through
// unchanged.
namespace UDBTypeKeys {
inline const QString MsSql = QStringLiteral("MsSql");
inline const QString Sqlite = QStringLiteral("Sqlite");

// "Sql" -> "MsSql", "My" -> "Mysql", "Ora" -> "Oracle", "PG" -> "Postgres", "Mdb" -> "Access".
QString ShortNameToKey(const QString& shortName);
// "MsSql" -> "SQL Server", "Mysql" -> "MySQL", "Postgres" -> "PostgreSQL", "Sqlite" -> "SQLite".
QString KeyToProviderName(const QString& key);
// Tested in lower case for containing "postgres", "sql server", "mysql", "sqlite", "dbf".
QString ProviderNameToKey(const QString& providerName);
// The provider class of a key (first passed through `ProviderNameToKey`), such as
// "SQLServerUniProvider.TSQLServerUniProvider".
QString KeyToProviderClass(const QString& key);
// The key of the "DBType" value of an INI section of a session or logon file ("SourceDB", "TargetDB"),
// read as a provider name; MsSql when the value (or the file) is missing.
QString IniSectionDBType(const QString& fileName, const QString& section);
} // namespace UDBTypeKeys
