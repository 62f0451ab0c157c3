#include "platform/URegistry.h"

#include "core/UExceptions.h"

#include <QDir>
#include <QSettings>

#include <algorithm>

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

namespace {
QString RecentValueName(int index) { return QStringLiteral("File") + QString::number(index + 1); }

bool SameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
#else
    return QDir::cleanPath(a) == QDir::cleanPath(b);
#endif
}
} // namespace

TRecentFileList::TRecentFileList(QString keyPath, int maxCount)
    : FKeyPath(std::move(keyPath)), FMaxCount(maxCount > 0 ? maxCount : DefaultMaxCount) {}

QStringList TRecentFileList::Items() const {
    TRegistryKey key(FKeyPath);
    QStringList items;
    const QStringList names = key.ValueNames();
    // Read by number, not in the store's order, which sorts "File10" before "File2".
    QList<std::pair<int, QString>> numbered;
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("File")))
            continue;
        bool ok = false;
        const int number = name.mid(4).toInt(&ok);
        if (ok && number > 0)
            numbered.append({number, name});
    }
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, name] : numbered) {
        const QString value = key.ReadString(name);
        if (!value.isEmpty() && items.size() < FMaxCount)
            items << value;
    }
    return items;
}

void TRecentFileList::Add(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    QStringList items = Items();
    items.removeIf([&](const QString& item) { return SameFile(item, fileName); });
    items.prepend(fileName);
    while (items.size() > FMaxCount)
        items.removeLast();
    Store(items);
}

void TRecentFileList::Remove(const QString& fileName) {
    QStringList items = Items();
    items.removeIf([&](const QString& item) { return SameFile(item, fileName); });
    Store(items);
}

void TRecentFileList::Clear() { Store({}); }

void TRecentFileList::Store(const QStringList& items) {
    TRegistryKey key(FKeyPath);
    for (const QString& name : key.ValueNames())
        if (name.startsWith(QLatin1String("File")))
            key.DeleteValue(name);
    for (int i = 0; i < items.size(); ++i)
        key.WriteString(RecentValueName(i), items[i]);
}
