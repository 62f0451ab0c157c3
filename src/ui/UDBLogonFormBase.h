#pragma once

#include "db/UDBLogonForm.h"
#include "ui/UFormUseMode.h"

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLabel;
class TDBLogon;

// The base of the logon forms of the database types (`TMsSqlLogonForm`, `TSqliteLogonForm`): runs
// the connect sequence of the logon, keeps the status line, and fills and reads the list of recently
// used connections. The concrete form's layout must hold the controls "lblConnect", "btnConnect",
// "btnHelp" and "cbbRecentDatabases"; a missing one raises "Can not find '" + name + "' in '" +
// form name + "'".
//
// A form is made and owned by its database's logon (`TDBLogon::LogonForm`) and is embedded in the
// two-database logon window while that window shows.
class TDBLogonFormBase : public QWidget, public TDBLogonForm {
    Q_OBJECT
    BW_CLASS(TDBLogonFormBase)
public:
    ~TDBLogonFormBase() override;

    // TDBLogonForm
    void SetLogonObjects(TSSHConnection* tunnel, TDBLogonOption* option) override;
    void SetLogon(TDBLogon* logon) override { FLogon = logon; }
    void SetConnection(TUniConnection* connection) override;
    void ControlsToOption() override;
    void SetStatus(const QString& text, bool error) override;
    void SetBusy(bool busy) override;
    QString ExtraErrorText() const override { return GetErrorSuffix(); }

    TDBLogon* Logon() const { return FLogon; }
    TUniConnection* Connection() const { return FConnection; }
    TDBLogonOption* Option() const { return FOption; }

    void SetFormUseMode(TFormUseMode mode);
    TFormUseMode FormUseMode() const { return FUseMode; }
    // The connected status when the connection is open, else the not-connected status.
    void RefreshStatus();
    // The connect button: the logon's `LogonByForm`; a failure is shown in an error box and the form
    // stays as it is.
    void ConnectNow();
    QString StatusText() const;

protected:
    explicit TDBLogonFormBase(QWidget* parent = nullptr);
    // Finds the four named controls; called by the concrete form after its layout is set up.
    void FindControls();

    // Fills the recent list from the saved connections and shows the last one used (or the first).
    virtual void InitFromConnection();
    virtual QString GetErrorSuffix() const { return {}; }
    virtual void ShowSettings(TDBLogonOption& option) = 0;
    virtual void ReadSettings(TDBLogonOption& option) = 0;
    // The manual's topic of the form (`THelp`), which its Help button opens.
    virtual QString HelpTopic() const = 0;

    // Loads the saved connection `entry` into the settings and shows it.
    void ShowSavedConnection(const QString& entry);

private:
    QWidget* FindControl(const char* name) const;
    void ShowHelp();

    TDBLogon* FLogon = nullptr;               // not owned
    TUniConnection* FConnection = nullptr;    // not owned
    TSSHConnection* FTunnel = nullptr;        // not owned
    TDBLogonOption* FOption = nullptr;        // not owned
    QLabel* FStatusLabel = nullptr;
    QAbstractButton* FConnectButton = nullptr;
    QAbstractButton* FHelpButton = nullptr;
    QComboBox* FRecent = nullptr;
    TFormUseMode FUseMode = TFormUseMode::fumMultiLogon;
    bool FFilling = false;
};
