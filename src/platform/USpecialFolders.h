#pragma once

#include <QString>

// The user's special folders: the roaming application-data folder (per-user data and config.ini)
// and the documents folder (bad files). Tests aim them at temporary folders with
// `TSpecialFoldersScope`.
class TSpecialFolders {
public:
    static QString AppDataFolder();
    static QString DocumentsFolder();

    // The per-user data folder for `name`: the folder `name` under the application-data folder,
    // with a trailing separator, created when missing. Raises `EInOutError` with
    // "Cannot create " + the path in double quotes when it cannot be created.
    static QString DataFolder(const QString& name);
    // The folder `name` under the documents folder, with a trailing separator, created when missing.
    static QString DocumentsSubFolder(const QString& name);
};

class TSpecialFoldersScope {
public:
    TSpecialFoldersScope(QString appData, QString documents);
    ~TSpecialFoldersScope();
    TSpecialFoldersScope(const TSpecialFoldersScope&) = delete;
    TSpecialFoldersScope& operator=(const TSpecialFoldersScope&) = delete;

private:
    QString FPreviousAppData;
    QString FPreviousDocuments;
};
