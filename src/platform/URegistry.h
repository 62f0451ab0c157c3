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

// A list of recently used files kept in one key of the per-user store, the newest first. The
// entries are the string values "File1" (newest) to "FileN"; the key holds nothing else of the
// list. Adding a file that is already listed moves it to the top; the list keeps at most
// `MaxCount` files and drops the oldest. File names are compared without regard to letter case on
// Windows and exactly elsewhere, as the file system does.
class TRecentFileList {
public:
    static constexpr int DefaultMaxCount = 10;

    // `keyPath` as for `TRegistryKey`, for example "Brindlewick\TableSessions".
    explicit TRecentFileList(QString keyPath, int maxCount = DefaultMaxCount);

    const QString& KeyPath() const { return FKeyPath; }
    int MaxCount() const { return FMaxCount; }

    // The files, newest first, read from the store at every call. Gaps and empty values are skipped.
    QStringList Items() const;
    // Puts `fileName` at the top. Raises `EInOutError` when the store cannot be written.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void Clear();

private:
    void Store(const QStringList& items);

    QString FKeyPath;
    int FMaxCount;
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
