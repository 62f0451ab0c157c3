#pragma once

#include "db/ULogonOption.h"

#include <memory>

// The SSH tunnel settings of a logon.
class TSSHConnectionOption : public TObject {
    BW_CLASS(TSSHConnectionOption)
public:
    QString SSHHost;
    int SSHPort = 22;
    QString SSHUserName;
    bool SSHSavePassword = false;
    QString SSHPassword;
    bool SSHPasswordEncrypted = false;
};

// A database logon: the password part, whether to connect through an SSH tunnel, and the Unicode flag.
class TDBLogonOption : public TLogonOption {
    BW_CLASS(TDBLogonOption)
public:
    TDBLogonOption();
    ~TDBLogonOption() override;

    // "True"/"False" after a load, "0" when the registry holds no value. Saved and loaded; not put onto
    // the connection.
    QString UseUnicode = QStringLiteral("0");
    bool UseSSH = false;
    std::unique_ptr<TSSHConnectionOption> SSHOption;

    // "Software\Kestrelo\" + the provider name ("SQL Server" written "SqlServer", "PostgreSQL"
    // "Postgres") + "List".
    QString GetListKey() const override;
    QString GetDBTypeName() const override { return GetLogonProviderName(); }
    // "DBType: %s, UseSSH: %s, UseUnicode: %s" with the provider name, "-1" or "0", the Unicode text.
    QString GetDescription() const override;
    // UseSSH := whether the tunnel forwards; the SSH settings from the tunnel; then `ReadDBConnection`.
    void LoadFromConnection(TUniConnection* connection, TSSHConnection* tunnel) override;
    // The tunnel's host, port, user and password from the SSH settings; then `WriteDBConnection`.
    void ApplyToConnection(TUniConnection* connection, TSSHConnection* tunnel) override;
    // User + "@" (when not empty), server + ":" (when not empty), port + ":" (when above 0), database;
    // a single trailing ":" removed.
    QString GetConnectionName(TUniConnection* connection) const override;

protected:
    void ReadRegistryValues(TRegistryKey& key) override;
    void WriteRegistryValues(TRegistryKey& key) override;
    void ReadIniValues(const TIniFile& ini, const QString& section) override;
    void WriteIniValues(TIniFile& ini, const QString& section) override;
};
