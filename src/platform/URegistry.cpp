#include "platform/URegistry.h"

#include "app/UExceptions.h"

#include <QDir>
#include <QSettings>

namespace {
QString gRootOverride;

// Key and value names may hold "/" (saved-logon entries escape a backslash as "//"), which the settings
// store would take as a separator of nested groups; it is stored as a private-use character instead.
constexpr char16_t kSlashStandIn = 0xF02F;

QString Encode(const QString& name) {
    QString encoded = name;
    encoded.replace(QLatin1Char('/'), QChar(kSlashStandIn));
    return encoded;
}

QString Decode(const QString& name) {
    QString decoded = name;
    decoded.replace(QChar(kSlashStandIn), QLatin1Char('/'));
    return decoded;
}

QStringList Decode(const QStringList& names) {
    QStringList decoded;
    for (const QString& name : names)
        decoded << Decode(name);
    return decoded;
}

// A key path is split at backslashes only.
QStringList SplitPath(const QString& path) {
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = Encode(part);
    return parts;
}
} // namespace

TRegistryKey::TRegistryKey(const QString& path) : FPath(path) {
    QStringList parts = SplitPath(path);
    const QString top = parts.isEmpty() ? ProductKey() : parts.takeFirst();
    FGroup = parts.join(QLatin1Char('/'));
    if (!gRootOverride.isEmpty()) {
        FSettings = std::make_unique<QSettings>(QDir(gRootOverride).filePath(top + QStringLiteral(".ini")),
                                                QSettings::IniFormat);
    } else {
#ifdef Q_OS_WIN
        FSettings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Kestrelo\\") + top,
                                                QSettings::NativeFormat);
#else
        FSettings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Kestrelo"), top);
#endif
    }
    if (!FGroup.isEmpty())
        FSettings->beginGroup(FGroup);
}

TRegistryKey::~TRegistryKey() = default;

QString TRegistryKey::ReadString(const QString& name) {
    if (!FSettings->contains(Encode(name))) {
        FSettings->setValue(Encode(name), QString());
        FSettings->sync();
        return {};
    }
    return FSettings->value(Encode(name)).toString();
}

void TRegistryKey::WriteString(const QString& name, const QString& value) {
    FSettings->setValue(Encode(name), value);
    Flush();
}

bool TRegistryKey::ValueExists(const QString& name) const { return FSettings->contains(Encode(name)); }

void TRegistryKey::DeleteValue(const QString& name) {
    FSettings->remove(Encode(name));
    Flush();
}

QStringList TRegistryKey::ValueNames() const { return Decode(FSettings->childKeys()); }

QStringList TRegistryKey::SubKeyNames() const { return Decode(FSettings->childGroups()); }

void TRegistryKey::DeleteSubKey(const QString& name) {
    FSettings->remove(Encode(name));
    Flush();
}

bool TRegistryKey::HasContent() const { return !FSettings->allKeys().isEmpty(); }

void TRegistryKey::Flush() {
    FSettings->sync();
    if (FSettings->status() == QSettings::AccessError)
        throw EInOutError(QStringLiteral("Cannot write the settings key \"Software\\Kestrelo\\%1\"").arg(FPath));
}

TRegistryRootScope::TRegistryRootScope(QString folder) : FPrevious(gRootOverride) { gRootOverride = std::move(folder); }

TRegistryRootScope::~TRegistryRootScope() { gRootOverride = FPrevious; }
