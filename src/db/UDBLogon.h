#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDBLogonForm;
class TDBLogonOption;
class TSSHConnection;
class TUniConnection;
class TUniProvider;

// The logon of one database: its type key, the provider component, the SSH tunnel, the logon form, the
// logon settings and the connection, all owned. Three roads fill the settings and connect: the form
// (`LogonByForm`), a section of an INI-format file (`LogonByIni`) and command-line parameters
// (`LogonByCmd`).
class TDBLogon : public TObject {
    BW_CLASS(TDBLogon)
public:
    // Makes the objects of type key `dbType` through the class registry: the provider component
    // (`SQLServerUniProvider.TSQLServerUniProvider` for "MsSql"), an unconnected connection of the
    // key's provider name, the tunnel and the settings (`TMsSqlDBLogonOption`). The form is made when
    // it is first asked for, so that runs without windows need none.
    explicit TDBLogon(const QString& dbType);
    // Disconnects the tunnel and frees the form, the settings, the tunnel, the provider and the
    // connection.
    ~TDBLogon() override;

    QString DBType() const { return FDBType; }
    TUniConnection* Connection() const { return FConnection.get(); }
    TDBLogonOption* LogonOption() const { return FLogonOption.get(); }
    TSSHConnection* SSHConnection() const { return FSSHConnection.get(); }
    TUniProvider* Provider() const { return FProvider.get(); }
    // The logon form, given the connection (it refills itself from the saved connections). Made on
    // first use through the class registry ("LogonForm" role).
    TDBLogonForm* LogonForm();

    // The settings from section `section` of `fileName`, applied and connected, through the tunnel when
    // the settings say so. Errors raise "Can not via ini login database " + database + ". " + message
    // (". At SSH connect: " + message for the tunnel). Returns whether the connection is open.
    // A section saved without its password (Save Password off) asks the installed password prompt;
    // without one, or when the person cancels, it raises "Can not via ini login database " +
    // database + ". The [" + section + "] section of \"" + file + "\" holds no password ...".
    bool LogonByIni(const QString& fileName, const QString& section);
    // Asks the person for the password of a logon read from a file (`question` names the section and
    // the file); false when cancelled. Windows install one; command-line runs have none.
    using TPasswordPrompt = std::function<bool(const QString& question, QString& password)>;
    static void SetPasswordPrompt(TPasswordPrompt prompt);
    // The settings from command-line parameters ("name=value"), applied and connected (never through a
    // tunnel). Errors raise "Can not via cmd login database " + database + ". " + message.
    bool LogonByCmd(const QStringList& params);
    // The form's connect button: check, copy the controls, connect (through the tunnel when asked),
    // remember the connection in the registry. An open connection is closed first, so that it always
    // reaches what the form shows; a failure leaves it closed. On an error the status reads "Cannot Connect." and the
    // error is raised again with the form's extra text. Nothing happens when the form's check fails.
    void LogonByForm();
    // Fills the form's database list: connects without a database; an error is shown in an error box
    // and gives false.
    bool TestConnection();

    // Disconnects the connection, then the tunnel.
    void Disconnect();
    bool IsConnected() const;
    // Before a session starts from the window: runs the dialect's test statement (or looks at the
    // connection state when there is none) and connects again when the connection is dead; an error is
    // shown in a message box. Returns the connection state afterwards.
    bool EnsureConnected();
    // Switches the database of connections whose provider needs it ("MySQL"); SQL Server and SQLite
    // connections stay as they are.
    void ChangeDatabase(const QString& name);
    QString GetConnectionName() const;

    // The registry value name of the connection last made from the form: "Last" + prefix + "Server",
    // where the prefix is "Source" or "Dest" when a source and a distinct target database exist, and
    // empty otherwise.
    QString LastServerPrefix() const;

private:
    void OpenTunnelFor(TUniConnection* connection);

    QString FDBType;
    std::unique_ptr<TUniProvider> FProvider;
    std::unique_ptr<TSSHConnection> FSSHConnection;
    std::unique_ptr<TDBLogonForm> FLogonForm;
    std::unique_ptr<TDBLogonOption> FLogonOption;
    std::unique_ptr<TUniConnection> FConnection;
};
