#include "db/USqliteDBLogonOption.h"

#include "db/UUniConnection.h"
#include "platform/UIniFile.h"
#include "platform/URegistry.h"

bool TSqliteDBLogonOption::Validate() {
    if (!Database.trimmed().isEmpty())
        return true;
    ErrorMessage = QStringLiteral("Please choose Database.");
    return false;
}

void TSqliteDBLogonOption::LoadFromParams(const QStringList& params) {
    Database = ParamValue(params, QStringLiteral("sqlite_database"), QStringLiteral("database"));
    UseSSH = false;
}

QString TSqliteDBLogonOption::GetCmdLineParams() const { return QStringLiteral(" sqlite_database=\"%1\"").arg(Database); }

void TSqliteDBLogonOption::ReadDBConnection(TUniConnection* connection) { Database = connection->Database; }

void TSqliteDBLogonOption::WriteDBConnection(TUniConnection* connection) {
    connection->Server.clear();
    connection->Port = 0;
    connection->Username.clear();
    connection->Password.clear();
    connection->Database = Database;
}

void TSqliteDBLogonOption::ReadRegistryValues(TRegistryKey& key) {
    TDBLogonOption::ReadRegistryValues(key);
    UseSSH = false;
    Database = ReadText(key, QStringLiteral("Database"));
}

void TSqliteDBLogonOption::WriteRegistryValues(TRegistryKey& key) {
    UseSSH = false;
    TDBLogonOption::WriteRegistryValues(key);
    key.WriteString(QStringLiteral("Database"), Database);
}

void TSqliteDBLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    TDBLogonOption::ReadIniValues(ini, section);
    UseSSH = false;
    Database = ini.ReadString(section, QStringLiteral("Database"));
}

void TSqliteDBLogonOption::WriteIniValues(TIniFile& ini, const QString& section) {
    UseSSH = false;
    TDBLogonOption::WriteIniValues(ini, section);
    ini.WriteString(section, QStringLiteral("Database"), Database);
}
