#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// A key of the per-user settings store, named by its path below "Software\Kestrelo", for example
// "Brindlewick", "Brindlewick\TableSessions" or a saved-logon list key. On Windows this is the
// current user's registry; elsewhere Qt's native per-user store (organisation "Kestrelo", one
// file per top-level key). Tests point the whole store at a folder with `TRegistryRootScope`.
// Paths are split at backslashes only: key and value names may hold "/".
class TRegistryKey {
public:
    // The product's own key, "Software\Kestrelo\Brindlewick".
    static QString ProductKey() { return QStringLiteral("Brindlewick"); }

    explicit TRegistryKey(const QString& path);
    ~TRegistryKey();
    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;

    const QString& Path() const { return FPath; }

    // Reading a value that does not exist creates it with an empty value and yields an empty text.
    QString ReadString(const QString& name);
    // Raises `EInOutError` when the store cannot be written.
    void WriteString(const QString& name, const QString& value);
    bool ValueExists(const QString& name) const;
    void DeleteValue(const QString& name);
    QStringList ValueNames() const;
    QStringList SubKeyNames() const;
    // Removes a subkey with all its values and subkeys.
    void DeleteSubKey(const QString& name);
    // Whether the key holds any value or subkey.
    bool HasContent() const;

private:
    void Flush();

    QString FPath;
    QString FGroup;
    std::unique_ptr<QSettings> FSettings;
};

// Redirects the per-user store to INI files in `folder` while the scope lives.
class TRegistryRootScope {
public:
    explicit TRegistryRootScope(QString folder);
    ~TRegistryRootScope();
    TRegistryRootScope(const TRegistryRootScope&) = delete;
    TRegistryRootScope& operator=(const TRegistryRootScope&) = delete;

private:
    QString FPrevious;
};
