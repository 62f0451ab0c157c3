#pragma once

#include "core/UObjects.h"

#include <QString>

class TDBLogon;
class TDBLogonOption;
class TSSHConnection;
class TUniConnection;

// What the logon roads need of a logon form; the window layer derives its forms from it
// (`TMsSqlLogonForm`, found through the class registry by type key and the role "LogonForm").
class TDBLogonForm : public TComponent {
    BW_CLASS(TDBLogonForm)
public:
    explicit TDBLogonForm(TComponent* owner = nullptr) : TComponent(owner) {}

    // The tunnel and the settings the form edits; given once, when the logon object makes the form.
    virtual void SetLogonObjects(TSSHConnection* tunnel, TDBLogonOption* option) = 0;
    // The logon that made the form (not owned): its connect button and database list call it.
    virtual void SetLogon(TDBLogon* logon) { Q_UNUSED(logon); }
    // Given each time the form is handed out: the form fills itself again from the saved connections.
    virtual void SetConnection(TUniConnection* connection) = 0;
    // Checks the controls ("Please input Server." for an empty server) and shows what is missing.
    virtual bool CheckInput() = 0;
    // Copies the controls into the settings.
    virtual void ControlsToOption() = 0;
    // The status line: "Connecting ...", "Connected.", "Cannot Connect." (`error` shows it in red).
    virtual void SetStatus(const QString& text, bool error) = 0;
    // The busy cursor while connecting.
    virtual void SetBusy(bool busy) = 0;
    // Text appended to a connect error's message; empty for SQL Server.
    virtual QString ExtraErrorText() const { return {}; }
};
