#pragma once

#include "db/UDBLogonOption.h"

// The logon of an SQL Server database: server (host, or host\instance), port, database, the
// authentication kind and the user of SQL Server authentication.
//
// Command-line parameters, long names first (the short name counts when the long one is missing or
// empty): mssql_username/username, mssql_password/password, mssql_server/server, mssql_port/port,
// mssql_database/database, mssql_auth/auth. "mssql_auth" is taken in lower case, "auth" as it is.
class TMsSqlDBLogonOption : public TDBLogonOption {
    BW_CLASS(TMsSqlDBLogonOption)
public:
    static constexpr int DefaultPort = 1433;

    QString Username;
    QString Server;
    // Text of a number; empty or not a number means 1433 wherever a number is needed.
    QString Port;
    QString Database;
    // "Windows Authentication" or "SQL Server Authentication" (the form's texts); from the command line
    // also "server" or other text.
    QString Authentication;

    // "Please choose Server.", "Please choose Database.", "Please choose Authentication." in this order.
    bool Validate() override;
    void LoadFromParams(const QStringList& params) override;
    // " mssql_username=\"...\" mssql_password=\"...\" mssql_server=\"...\" mssql_port=\"...\"
    // mssql_database=\"...\" mssql_auth=\"...\"" with the plain password.
    QString GetCmdLineParams() const override;
    void ReadDBConnection(TUniConnection* connection) override;
    // Server, port (1433 when not a number) and database; "auServer" with user and password for
    // "SQL Server Authentication" or "server" (any case), else "auWindows" without them.
    void WriteDBConnection(TUniConnection* connection) override;
    QString GetLogonProviderName() const override { return QStringLiteral("SQL Server"); }

    // `Port` as a number: 1433 when it is empty or not a number.
    int PortNumber() const;
    // Whether `authentication` selects SQL Server authentication.
    static bool IsServerAuthentication(const QString& authentication);

protected:
    void ReadRegistryValues(TRegistryKey& key) override;
    void WriteRegistryValues(TRegistryKey& key) override;
    void ReadIniValues(const TIniFile& ini, const QString& section) override;
    void WriteIniValues(TIniFile& ini, const QString& section) override;
    bool StoresCredentials() const override;
    bool NeedsPassword() const override { return IsServerAuthentication(Authentication); }
};
