#include "db/UMsSqlDBLogonOption.h"

#include "db/UUniConnection.h"
#include "platform/UIniFile.h"
#include "platform/URegistry.h"

namespace {
const QString kServerAuthentication = QStringLiteral("SQL Server Authentication");
const QString kWindowsAuthentication = QStringLiteral("Windows Authentication");
} // namespace

bool TMsSqlDBLogonOption::Validate() {
    if (Server.isEmpty())
        ErrorMessage = QStringLiteral("Please choose Server.");
    else if (Database.isEmpty())
        ErrorMessage = QStringLiteral("Please choose Database.");
    else if (Authentication.isEmpty())
        ErrorMessage = QStringLiteral("Please choose Authentication.");
    else
        return true;
    return false;
}

void TMsSqlDBLogonOption::LoadFromParams(const QStringList& params) {
    Username = ParamValue(params, QStringLiteral("mssql_username"), QStringLiteral("username"));
    Password = ParamValue(params, QStringLiteral("mssql_password"), QStringLiteral("password"));
    Server = ParamValue(params, QStringLiteral("mssql_server"), QStringLiteral("server"));
    Port = ParamValue(params, QStringLiteral("mssql_port"), QStringLiteral("port"));
    Database = ParamValue(params, QStringLiteral("mssql_database"), QStringLiteral("database"));
    const QString auth = ParamValue(params, QStringLiteral("mssql_auth"));
    Authentication = auth.isEmpty() ? ParamValue(params, QStringLiteral("auth")) : auth.toLower();
}

QString TMsSqlDBLogonOption::GetCmdLineParams() const {
    const auto param = [](const char* name, const QString& value) {
        return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
    };
    return param("mssql_username", Username) + param("mssql_password", Password) + param("mssql_server", Server) +
           param("mssql_port", Port) + param("mssql_database", Database) + param("mssql_auth", Authentication);
}

int TMsSqlDBLogonOption::PortNumber() const {
    bool ok = false;
    const int port = Port.trimmed().toInt(&ok);
    return ok ? port : DefaultPort;
}

bool TMsSqlDBLogonOption::IsServerAuthentication(const QString& authentication) {
    return authentication.compare(kServerAuthentication, Qt::CaseInsensitive) == 0 ||
           authentication.compare(QStringLiteral("server"), Qt::CaseInsensitive) == 0;
}

void TMsSqlDBLogonOption::ReadDBConnection(TUniConnection* c) {
    Username = c->Username;
    Password = c->Password;
    Server = c->Server;
    Port = QString::number(c->Port == 0 ? DefaultPort : c->Port);
    Database = c->Database;
    Authentication = c->SpecificOptions.Values(QStringLiteral("Authentication")) == QStringLiteral("auServer")
                         ? kServerAuthentication
                         : kWindowsAuthentication;
}

void TMsSqlDBLogonOption::WriteDBConnection(TUniConnection* c) {
    c->Server = Server;
    c->Port = PortNumber();
    c->Database = Database;
    if (IsServerAuthentication(Authentication)) {
        c->SpecificOptions.SetValue(QStringLiteral("Authentication"), QStringLiteral("auServer"));
        c->Username = Username;
        c->Password = Password;
    } else {
        c->SpecificOptions.SetValue(QStringLiteral("Authentication"), QStringLiteral("auWindows"));
        c->Username.clear();
        c->Password.clear();
    }
}

bool TMsSqlDBLogonOption::StoresCredentials() const { return Authentication == kServerAuthentication; }

void TMsSqlDBLogonOption::ReadRegistryValues(TRegistryKey& key) {
    TDBLogonOption::ReadRegistryValues(key);
    Server = ReadText(key, QStringLiteral("Server"));
    Port = ReadText(key, QStringLiteral("Port"));
    Authentication = ReadText(key, QStringLiteral("Authentication"));
    Username = ReadText(key, QStringLiteral("Username"));
    Database = ReadText(key, QStringLiteral("Database"));
}

void TMsSqlDBLogonOption::WriteRegistryValues(TRegistryKey& key) {
    TDBLogonOption::WriteRegistryValues(key);
    key.WriteString(QStringLiteral("Server"), Server);
    key.WriteString(QStringLiteral("Port"), Port);
    key.WriteString(QStringLiteral("Authentication"), Authentication);
    key.WriteString(QStringLiteral("Username"), StoresCredentials() ? Username : QString());
    key.WriteString(QStringLiteral("Database"), Database);
}

void TMsSqlDBLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    TDBLogonOption::ReadIniValues(ini, section);
    Server = ini.ReadString(section, QStringLiteral("Server"));
    Port = ini.ReadString(section, QStringLiteral("Port"), QStringLiteral("1433"));
    Authentication = ini.ReadString(section, QStringLiteral("Authentication"));
    Username = ini.ReadString(section, QStringLiteral("Username"));
    Database = ini.ReadString(section, QStringLiteral("Database"));
}

void TMsSqlDBLogonOption::WriteIniValues(TIniFile& ini, const QString& section) {
    TDBLogonOption::WriteIniValues(ini, section);
    ini.WriteString(section, QStringLiteral("Server"), Server);
    ini.WriteString(section, QStringLiteral("Port"), Port);
    ini.WriteString(section, QStringLiteral("Authentication"), Authentication);
    ini.WriteString(section, QStringLiteral("Username"), Username);
    ini.WriteString(section, QStringLiteral("Database"), Database);
}
