#include "platform/USpecialFolders.h"

#include "core/UExceptions.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString gAppData;
QString gDocuments;

QString WithTrailingSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString EnsureFolder(const QString& path) {
    const QString folder = WithTrailingSeparator(path);
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Cannot create \"%1\"").arg(QDir::toNativeSeparators(folder)));
    return folder;
}
} // namespace

QString TSpecialFolders::AppDataFolder() {
    if (!gAppData.isEmpty())
        return gAppData;
#ifdef Q_OS_WIN
    // The roaming application-data folder.
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty())
        return QDir::fromNativeSeparators(roaming);
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString TSpecialFolders::DocumentsFolder() {
    if (!gDocuments.isEmpty())
        return gDocuments;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString TSpecialFolders::DataFolder(const QString& name) {
    return EnsureFolder(WithTrailingSeparator(AppDataFolder()) + name);
}

QString TSpecialFolders::DocumentsSubFolder(const QString& name) {
    return EnsureFolder(WithTrailingSeparator(DocumentsFolder()) + name);
}

TSpecialFoldersScope::TSpecialFoldersScope(QString appData, QString documents)
    : FPreviousAppData(gAppData), FPreviousDocuments(gDocuments) {
    gAppData = std::move(appData);
    gDocuments = std::move(documents);
}

TSpecialFoldersScope::~TSpecialFoldersScope() {
    gAppData = FPreviousAppData;
    gDocuments = FPreviousDocuments;
}
