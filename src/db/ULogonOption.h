#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>

class TIniFile;
class TRegistryKey;
class TSSHConnection;
class TUniConnection;

// The values that make up a logon, and every way they are kept: the registry's list of recently used
// connections, a section of an INI-format file (session and batch files), command-line parameters and
// the connection itself. `TLogonOption` holds the password part; `TDBLogonOption` adds the SSH tunnel
// and Unicode flag; one subclass per database type adds its own values (`TMsSqlDBLogonOption`).
//
// Load and save go through the class chain in order: the base values first, then each subclass's.
class TLogonOption : public TObject {
    BW_CLASS(TLogonOption)
public:
    QString Password; // plain, in memory only
    bool SavePassword = false;
    bool PasswordEncrypted = false;
    // Set by `Validate` when it fails.
    QString ErrorMessage;

    // Operations in the framework's slot order.
    // The registry list key of saved connections, "Software\Kestrelo\" + list word + "List".
    virtual QString GetListKey() const = 0;
    virtual bool Validate() = 0;
    // The saved connection `entryName` of the list key. When the key cannot be opened or written,
    // nothing happens and nothing is raised. A stored password that is no valid enciphered text raises
    // "Error: not a Hex String".
    virtual void LoadFromRegistry(const QString& entryName);
    virtual void SaveToRegistry(const QString& entryName);
    // A section of an INI-format file; the file name is made absolute first.
    virtual void LoadFromIni(const QString& fileName, const QString& section);
    virtual void SaveToIni(const QString& fileName, const QString& section);
    // `SaveToIni` as the person's Save Password allows: the password (enciphered) only when
    // `SavePassword` is set. A section written so without a password makes a logon from it fail
    // with "no password is saved" (`PasswordMissing`).
    void SaveToIniAsSaved(const QString& fileName, const QString& section);
    // Whether the logon needs a password that it does not hold: read from a section that was saved
    // without one (Save Password off) for a way of logging on that asks for a password.
    bool PasswordMissing() const { return NeedsPassword() && !SavePassword && Password.isEmpty(); }
    virtual QString GetDBTypeName() const = 0;
    // The logon parameters of a command line, as "name=value" texts.
    virtual void LoadFromParams(const QStringList& params) = 0;
    virtual QString GetCmdLineParams() const = 0;
    virtual QString GetDescription() const = 0;
    virtual void ReadDBConnection(TUniConnection* connection) = 0;
    virtual void WriteDBConnection(TUniConnection* connection) = 0;
    virtual QString GetLogonProviderName() const = 0;
    virtual void LoadFromConnection(TUniConnection* connection, TSSHConnection* tunnel) = 0;
    virtual void ApplyToConnection(TUniConnection* connection, TSSHConnection* tunnel) = 0;
    virtual void AttachConnection(TUniConnection* connection) { Q_UNUSED(connection); }
    virtual void AfterConnect(TUniConnection* connection) { Q_UNUSED(connection); }
    virtual QString GetConnectionName(TUniConnection* connection) const = 0;

    // Entry names are subkey names: every backslash becomes "//". Unescaping also turns the older
    // escape "_$slash$_" back into a backslash.
    static QString EscapeEntryName(const QString& name);
    static QString UnescapeEntryName(const QString& name);

    // The saved connections of the list key (without "LastTime"), unescaped.
    QStringList SavedConnections() const;
    // The list key's value "Last" + prefix + "Server": the connection last made from the logon form.
    QString LastConnection(const QString& prefix) const;
    void SetLastConnection(const QString& prefix, const QString& name) const;

    // The value of the first "name=value" parameter whose name equals `name` without regard to case,
    // with blanks and control characters at both ends removed; empty when there is none.
    static QString ParamValue(const QStringList& params, const QString& name);
    // The long name's value, or the short name's when the long one is missing or empty.
    static QString ParamValue(const QStringList& params, const QString& longName, const QString& shortName);

protected:
    // The parts of each class, called in chain order by the load and save operations.
    virtual void ReadRegistryValues(TRegistryKey& key);
    virtual void WriteRegistryValues(TRegistryKey& key);
    virtual void ReadIniValues(const TIniFile& ini, const QString& section);
    virtual void WriteIniValues(TIniFile& ini, const QString& section);
    // Whether the registry keeps the user name and password (false for Windows authentication).
    virtual bool StoresCredentials() const { return true; }
    // Whether logging on asks for a password (SQL Server authentication); a file database asks none.
    virtual bool NeedsPassword() const { return false; }

    // Registry values: booleans as "1"/"0", read leniently; a missing value gives `defaultValue`.
    static bool ReadBool(TRegistryKey& key, const QString& name, bool defaultValue);
    static QString ReadText(TRegistryKey& key, const QString& name);
    static void WriteBool(TRegistryKey& key, const QString& name, bool value);

private:
    QString ListKeyPath() const;
};
