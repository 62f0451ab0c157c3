/*
 * Keeps one process-wide settings object behind Instance(). Load replaces it with what Read parses
 * from an ini file, and Set replaces it with a given object. Current returns a const reference to
 * it, so holders of that reference see later replacements. Read starts from default-constructed
 * settings and returns them unchanged when the file does not exist.
 */
#include "platform/UConfigSettings.h"

#include "core/UAppConstants.h"
#include "platform/UIniFile.h"
#include "platform/URegionalSettings.h"
#include "platform/USpecialFolders.h"

#include <QFileInfo>

namespace {
TConfigSettings& Instance() {
    // The object is a function-local static, built on first use.
    static TConfigSettings settings;
    return settings;
}
} // namespace

QChar TConfigSettings::DecimalSeparator() const {
    // An empty configured separator falls back to the regional one, which is read again at each
    // call.
    return DecimalSeparatorText.isEmpty() ? TRegionalSettings::Current().DecimalSeparator : DecimalSeparatorText.at(0);
}

int TConfigSettings::EffectiveReadBuffer() const {
    // A value outside 1 to 65535, such as 0 or 70000, gives the default instead.
    return ReadBuffer >= 1 && ReadBuffer <= 65535 ? ReadBuffer : DefaultReadBuffer;
}

TConfigSettings TConfigSettings::Read(const QString& fileName) {
    TConfigSettings s;
    if (!QFileInfo::exists(fileName))
        return s;
    const TIniFile ini(fileName);
    s.DefaultFieldType = ini.ReadString(QStringLiteral("VIVudere"), QStringLiteral("DefaultFieldType"));
    const QString separator = ini.ReadString(QStringLiteral("VIVudere"), QStringLiteral("DecimalSeparator"));
    // Only the first character of the configured value is kept.
    if (!separator.isEmpty())
        s.DecimalSeparatorText = separator.left(1);
    s.ReadBuffer = ini.ReadInteger(QStringLiteral("DBRead"), QStringLiteral("ReadBuffer"), DefaultReadBuffer);
    // The Unload section is consulted whenever the DBRead value equals the default, including when
    // DBRead states that default value explicitly.
    if (s.ReadBuffer == DefaultReadBuffer)
        s.ReadBuffer = ini.ReadInteger(QStringLiteral("Unload"), QStringLiteral("ReadBuffer"), DefaultReadBuffer);
    s.NotCreateEmptyExportFile =
        ini.ReadBool(QStringLiteral("DBExport"), QStringLiteral("NotCreateEmptyExportFile"), false);
    s.SqlServerDriver = ini.ReadString(QStringLiteral("ODBC"), QStringLiteral("SqlServerDriver"));
    s.SqlServerAttributes = ini.ReadString(QStringLiteral("ODBC"), QStringLiteral("SqlServerAttributes"));
    s.SqliteDriver = ini.ReadString(QStringLiteral("ODBC"), QStringLiteral("SqliteDriver"));
    s.LockTimeout = ini.ReadInteger(QStringLiteral("ODBC"), QStringLiteral("LockTimeout"), -1);
    // Any negative value is treated as the single marker -1.
    if (s.LockTimeout < 0)
        s.LockTimeout = -1;
    s.PasswordKey = ini.ReadString(QStringLiteral("Security"), QStringLiteral("PasswordKey"));
    return s;
}

QString TConfigSettings::DefaultFileName() {
    return TSpecialFolders::DataFolder(UAppConstants::ProductName) + QStringLiteral("config.ini");
}

const TConfigSettings& TConfigSettings::Current() { return Instance(); }

// The new settings are read first and then assigned over the static object, so existing references
// stay valid.
void TConfigSettings::Load(const QString& fileName) { Instance() = Read(fileName); }

void TConfigSettings::Set(const TConfigSettings& settings) { Instance() = settings; }
