#pragma once

#include "db/UDBLogonOption.h"

// The logon of an SQLite database: the path of its file. The registry and INI keys are those of SQL
// Server logons where they apply (the password part, "UseUnicode", "DBType" = "SQLite", "Database").
// A file database has no server to tunnel to: UseSSH is always off.
//
// Command-line parameters: sqlite_database, or database when that is missing or empty.
class TSqliteDBLogonOption : public TDBLogonOption {
    BW_CLASS(TSqliteDBLogonOption)
public:
    // The path of the database file.
    QString Database;

    // "Please choose Database." when no file is given.
    bool Validate() override;
    void LoadFromParams(const QStringList& params) override;
    // " sqlite_database=\"...\"".
    QString GetCmdLineParams() const override;
    void ReadDBConnection(TUniConnection* connection) override;
    void WriteDBConnection(TUniConnection* connection) override;
    QString GetLogonProviderName() const override { return QStringLiteral("SQLite"); }

protected:
    void ReadRegistryValues(TRegistryKey& key) override;
    void WriteRegistryValues(TRegistryKey& key) override;
    void ReadIniValues(const TIniFile& ini, const QString& section) override;
    void WriteIniValues(TIniFile& ini, const QString& section) override;
};
