#include "db/ULogonOption.h"

#include "core/UExceptions.h"
#include "db/UCryptUtil.h"
#include "parsing/UTextUtil.h"
#include "platform/UIniFile.h"
#include "platform/URegistry.h"

#include <QFileInfo>

namespace {
const QString kRegistryRoot = QStringLiteral("Software\\Kestrelo\\");

bool LenientBool(const QString& text, bool defaultValue) {
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("true") || t == QStringLiteral("yes"))
        return true;
    if (t == QStringLiteral("false") || t == QStringLiteral("no"))
        return false;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : defaultValue;
}
} // namespace

QString TLogonOption::EscapeEntryName(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("//"));
    return escaped;
}

QString TLogonOption::UnescapeEntryName(const QString& name) {
    QString plain = name;
    plain.replace(QStringLiteral("//"), QStringLiteral("\\"));
    plain.replace(QStringLiteral("_$slash$_"), QStringLiteral("\\"));
    return plain;
}

QString TLogonOption::ListKeyPath() const {
    QString key = GetListKey();
    if (key.startsWith(kRegistryRoot, Qt::CaseInsensitive))
        key = key.mid(kRegistryRoot.size());
    return key;
}

bool TLogonOption::ReadBool(TRegistryKey& key, const QString& name, bool defaultValue) {
    return key.ValueExists(name) ? LenientBool(key.ReadString(name), defaultValue) : defaultValue;
}

QString TLogonOption::ReadText(TRegistryKey& key, const QString& name) {
    return key.ValueExists(name) ? key.ReadString(name) : QString();
}

void TLogonOption::WriteBool(TRegistryKey& key, const QString& name, bool value) {
    key.WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TLogonOption::LoadFromRegistry(const QString& entryName) {
    try {
        TRegistryKey key(ListKeyPath() + QLatin1Char('\\') + EscapeEntryName(entryName));
        ReadRegistryValues(key);
    } catch (const EInOutError&) {
        // A key that cannot be opened leaves the settings as they are.
    }
}

void TLogonOption::SaveToRegistry(const QString& entryName) {
    try {
        TRegistryKey key(ListKeyPath() + QLatin1Char('\\') + EscapeEntryName(entryName));
        WriteRegistryValues(key);
    } catch (const EInOutError&) {
        // A key that cannot be written keeps nothing; the logon itself goes on.
    }
}

void TLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    ReadIniValues(ini, section);
}

void TLogonOption::SaveToIni(const QString& fileName, const QString& section) {
    TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    WriteIniValues(ini, section);
}

void TLogonOption::SaveToIniAsSaved(const QString& fileName, const QString& section) {
    const QString password = Password;
    if (!SavePassword)
        Password.clear();
    try {
        SaveToIni(fileName, section);
    } catch (...) {
        Password = password;
        throw;
    }
    Password = password;
}

void TLogonOption::ReadRegistryValues(TRegistryKey& key) {
    SavePassword = ReadBool(key, QStringLiteral("Save Password"), false);
    PasswordEncrypted = ReadBool(key, QStringLiteral("PasswordEncrypted"), false);
    const QString stored = ReadText(key, QStringLiteral("Password"));
    Password = PasswordEncrypted && !stored.isEmpty() ? UCryptUtil::DecryptPassword(stored) : stored;
}

void TLogonOption::WriteRegistryValues(TRegistryKey& key) {
    const bool save = SavePassword && StoresCredentials();
    WriteBool(key, QStringLiteral("Save Password"), save);
    WriteBool(key, QStringLiteral("PasswordEncrypted"), true);
    key.WriteString(QStringLiteral("Password"),
                    save && !Password.isEmpty() ? UCryptUtil::EncryptPassword(Password) : QString());
}

void TLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    SavePassword = ini.ReadBool(section, QStringLiteral("SavePassword"), false);
    PasswordEncrypted = ini.ReadBool(section, QStringLiteral("PasswordEncrypted"), false);
    const QString stored = ini.ReadString(section, QStringLiteral("Password"));
    Password = PasswordEncrypted && !stored.isEmpty() ? UCryptUtil::DecryptPassword(stored) : stored;
}

void TLogonOption::WriteIniValues(TIniFile& ini, const QString& section) {
    ini.WriteBool(section, QStringLiteral("SavePassword"), SavePassword);
    ini.WriteBool(section, QStringLiteral("PasswordEncrypted"), true);
    // Unattended runs log on from the file: the password is kept (enciphered) whatever SavePassword says.
    ini.WriteString(section, QStringLiteral("Password"),
                    Password.isEmpty() ? QString() : UCryptUtil::EncryptPassword(Password));
}

QStringList TLogonOption::SavedConnections() const {
    QStringList names;
    TRegistryKey list(ListKeyPath());
    for (const QString& name : list.SubKeyNames())
        if (name != QStringLiteral("LastTime"))
            names << UnescapeEntryName(name);
    return names;
}

QString TLogonOption::LastConnection(const QString& prefix) const {
    TRegistryKey list(ListKeyPath());
    return ReadText(list, QStringLiteral("Last") + prefix + QStringLiteral("Server"));
}

void TLogonOption::SetLastConnection(const QString& prefix, const QString& name) const {
    TRegistryKey list(ListKeyPath());
    list.WriteString(QStringLiteral("Last") + prefix + QStringLiteral("Server"), name);
}

QString TLogonOption::ParamValue(const QStringList& params, const QString& name) {
    for (const QString& param : params) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (param.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return UTextUtil::TrimBlanks(param.mid(eq + 1));
    }
    return {};
}

QString TLogonOption::ParamValue(const QStringList& params, const QString& longName, const QString& shortName) {
    const QString value = ParamValue(params, longName);
    return value.isEmpty() ? ParamValue(params, shortName) : value;
}
