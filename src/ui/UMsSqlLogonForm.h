#pragma once

#include "ui/UDBLogonFormBase.h"
#include "wizard/UHelp.h"

#include <memory>

namespace Ui {
class TMsSqlLogonForm;
}

// The logon form of an SQL Server database: server, port, authentication, user and password, the
// database (its list loads from the server when it drops down) and the SSH tunnel. Found through the
// class registry as "UMsSqlLogonForm.TMsSqlLogonForm".
class TMsSqlLogonForm : public TDBLogonFormBase {
    Q_OBJECT
    BW_CLASS(TMsSqlLogonForm)
public:
    explicit TMsSqlLogonForm(TComponent* owner = nullptr);
    ~TMsSqlLogonForm() override;

    // "Please input Server." (focus to the server) when the server is empty.
    bool CheckInput() override;

protected:
    // The recent list; "localhost" as the server when there is no saved connection.
    void InitFromConnection() override;
    void ShowSettings(TDBLogonOption& option) override;
    // Texts trimmed of leading and trailing blanks, except the passwords: they are kept exactly as
    // typed, so that a password that begins or ends with a blank can be used.
    void ReadSettings(TDBLogonOption& option) override;
    QString HelpTopic() const override { return THelp::SqlServerLogon; }

private:
    void ApplyAuthenticationRule();
    void ApplySSHRule();
    void LoadDatabases();

    std::unique_ptr<Ui::TMsSqlLogonForm> ui;
    QString FLoadedDatabaseText;
    bool FDatabasesLoaded = false;
};
