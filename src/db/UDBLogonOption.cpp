#include "db/UDBLogonOption.h"

#include "db/UCryptUtil.h"
#include "db/USSHConnection.h"
#include "db/UUniConnection.h"
#include "platform/UIniFile.h"
#include "platform/URegistry.h"

namespace {
QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool UnicodeOn(const QString& text) {
    const QString t = text.trimmed().toLower();
    return t == QStringLiteral("true") || t == QStringLiteral("-1") || t == QStringLiteral("1") ||
           t == QStringLiteral("yes");
}

QString DecipherIf(bool encrypted, const QString& stored) {
    return encrypted && !stored.isEmpty() ? UCryptUtil::DecryptPassword(stored) : stored;
}
} // namespace

TDBLogonOption::TDBLogonOption() : SSHOption(std::make_unique<TSSHConnectionOption>()) {}

TDBLogonOption::~TDBLogonOption() = default;

QString TDBLogonOption::GetListKey() const {
    QString word = GetLogonProviderName();
    if (word == QStringLiteral("SQL Server"))
        word = QStringLiteral("SqlServer");
    else if (word == QStringLiteral("PostgreSQL"))
        word = QStringLiteral("Postgres");
    return QStringLiteral("Software\\Kestrelo\\") + word + QStringLiteral("List");
}

QString TDBLogonOption::GetDescription() const {
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3")
        .arg(GetLogonProviderName(), UseSSH ? QStringLiteral("-1") : QStringLiteral("0"), UseUnicode);
}

void TDBLogonOption::LoadFromConnection(TUniConnection* connection, TSSHConnection* tunnel) {
    if (tunnel) {
        UseSSH = tunnel->ChannelConnected();
        SSHOption->SSHHost = tunnel->Host;
        SSHOption->SSHPort = tunnel->Port;
        SSHOption->SSHUserName = tunnel->UserName;
        SSHOption->SSHPassword = tunnel->Password;
    }
    ReadDBConnection(connection);
}

void TDBLogonOption::ApplyToConnection(TUniConnection* connection, TSSHConnection* tunnel) {
    if (tunnel) {
        tunnel->Host = SSHOption->SSHHost;
        tunnel->Port = SSHOption->SSHPort;
        tunnel->UserName = SSHOption->SSHUserName;
        tunnel->Password = SSHOption->SSHPassword;
    }
    WriteDBConnection(connection);
}

QString TDBLogonOption::GetConnectionName(TUniConnection* connection) const {
    if (!connection)
        return {};
    QString name;
    if (!connection->Username.isEmpty())
        name += connection->Username + QLatin1Char('@');
    if (!connection->Server.isEmpty())
        name += connection->Server + QLatin1Char(':');
    if (connection->Port > 0)
        name += QString::number(connection->Port) + QLatin1Char(':');
    name += connection->Database;
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

void TDBLogonOption::ReadRegistryValues(TRegistryKey& key) {
    TLogonOption::ReadRegistryValues(key);
    UseUnicode = key.ValueExists(QStringLiteral("UseUnicode")) ? BoolText(ReadBool(key, QStringLiteral("UseUnicode"), false))
                                                               : QStringLiteral("0");
    UseSSH = ReadBool(key, QStringLiteral("UseSSH"), false);
    if (UseSSH) {
        TSSHConnectionOption& ssh = *SSHOption;
        ssh.SSHHost = ReadText(key, QStringLiteral("SSHHost"));
        bool ok = false;
        const int port = ReadText(key, QStringLiteral("SSHPort")).toInt(&ok);
        ssh.SSHPort = ok ? port : 22;
        ssh.SSHUserName = ReadText(key, QStringLiteral("SSHUserName"));
        ssh.SSHSavePassword = ReadBool(key, QStringLiteral("SSHSavePassword"), false);
        ssh.SSHPasswordEncrypted = ReadBool(key, QStringLiteral("SSHPasswordEncrypted"), false);
        ssh.SSHPassword = DecipherIf(ssh.SSHPasswordEncrypted, ReadText(key, QStringLiteral("SSHPassword")));
    }
}

void TDBLogonOption::WriteRegistryValues(TRegistryKey& key) {
    TLogonOption::WriteRegistryValues(key);
    WriteBool(key, QStringLiteral("UseUnicode"), UnicodeOn(UseUnicode));
    WriteBool(key, QStringLiteral("UseSSH"), UseSSH);
    if (UseSSH) {
        const TSSHConnectionOption& ssh = *SSHOption;
        key.WriteString(QStringLiteral("SSHHost"), ssh.SSHHost);
        key.WriteString(QStringLiteral("SSHPort"), QString::number(ssh.SSHPort));
        key.WriteString(QStringLiteral("SSHUserName"), ssh.SSHUserName);
        WriteBool(key, QStringLiteral("SSHSavePassword"), ssh.SSHSavePassword);
        WriteBool(key, QStringLiteral("SSHPasswordEncrypted"), true);
        key.WriteString(QStringLiteral("SSHPassword"), ssh.SSHSavePassword && !ssh.SSHPassword.isEmpty()
                                                           ? UCryptUtil::EncryptPassword(ssh.SSHPassword)
                                                           : QString());
    }
}

void TDBLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    TLogonOption::ReadIniValues(ini, section);
    UseUnicode = BoolText(ini.ReadBool(section, QStringLiteral("UseUnicode"), false));
    UseSSH = ini.ReadBool(section, QStringLiteral("UseSSH"), false);
    if (UseSSH) {
        TSSHConnectionOption& ssh = *SSHOption;
        ssh.SSHHost = ini.ReadString(section, QStringLiteral("SSHHost"));
        ssh.SSHPort = ini.ReadInteger(section, QStringLiteral("SSHPort"), 22);
        ssh.SSHUserName = ini.ReadString(section, QStringLiteral("SSHUserName"));
        ssh.SSHSavePassword = ini.ReadBool(section, QStringLiteral("SSHSavePassword"), false);
        ssh.SSHPasswordEncrypted = ini.ReadBool(section, QStringLiteral("SSHPasswordEncrypted"), false);
        ssh.SSHPassword = DecipherIf(ssh.SSHPasswordEncrypted, ini.ReadString(section, QStringLiteral("SSHPassword")));
    }
}

void TDBLogonOption::WriteIniValues(TIniFile& ini, const QString& section) {
    TLogonOption::WriteIniValues(ini, section);
    ini.WriteBool(section, QStringLiteral("UseUnicode"), UnicodeOn(UseUnicode));
    ini.WriteBool(section, QStringLiteral("UseSSH"), UseSSH);
    ini.WriteString(section, QStringLiteral("DBType"), GetLogonProviderName());
    if (UseSSH) {
        const TSSHConnectionOption& ssh = *SSHOption;
        ini.WriteString(section, QStringLiteral("SSHHost"), ssh.SSHHost);
        ini.WriteInteger(section, QStringLiteral("SSHPort"), ssh.SSHPort);
        ini.WriteString(section, QStringLiteral("SSHUserName"), ssh.SSHUserName);
        ini.WriteBool(section, QStringLiteral("SSHSavePassword"), ssh.SSHSavePassword);
        ini.WriteBool(section, QStringLiteral("SSHPasswordEncrypted"), true);
        ini.WriteString(section, QStringLiteral("SSHPassword"),
                        ssh.SSHPassword.isEmpty() ? QString() : UCryptUtil::EncryptPassword(ssh.SSHPassword));
    }
}
