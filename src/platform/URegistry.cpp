#include "platform/URegistry.h"

#include "app/UExceptions.h"

#include <QDir>
#include <QSettings>

namespace {
QString gRootOverride;

QStringList SplitPath(const QString& path) {
    QString normal = path;
    normal.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return normal.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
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
    if (!FSettings->contains(name)) {
        FSettings->setValue(name, QString());
        FSettings->sync();
        return {};
    }
    return FSettings->value(name).toString();
}

void TRegistryKey::WriteString(const QString& name, const QString& value) {
    FSettings->setValue(name, value);
    Flush();
}

bool TRegistryKey::ValueExists(const QString& name) const { return FSettings->contains(name); }

void TRegistryKey::DeleteValue(const QString& name) {
    FSettings->remove(name);
    Flush();
}

QStringList TRegistryKey::ValueNames() const { return FSettings->childKeys(); }

QStringList TRegistryKey::SubKeyNames() const { return FSettings->childGroups(); }

void TRegistryKey::DeleteSubKey(const QString& name) {
    FSettings->remove(name);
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
