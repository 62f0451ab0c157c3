#include "session/UTaskSession.h"

#include "core/UExceptions.h"
#include "log/ULog.h"
#include "platform/URegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TTaskSession::TTaskSession(TSessionFileSetting setting) : FSetting(std::move(setting)) {
    if (!FSetting.RegistryKey.isEmpty())
        FRecentFiles = std::make_unique<TRecentFileList>(TRegistryKey::ProductKey() + QLatin1Char('\\') +
                                                         FSetting.RegistryKey);
}

TTaskSession::~TTaskSession() = default;

QString TTaskSession::SectionName() const {
    return FSetting.SectionName.isEmpty() ? DefaultSectionName() : FSetting.SectionName;
}

void TTaskSession::SaveToFile(const QString& fileName) {
    // The save dialog creates a new file empty to test the name: an empty file has nothing to back up.
    if (QFileInfo(fileName).size() > 0) {
        const QString backup = fileName + QStringLiteral(".bak");
        QFile::remove(backup);
        if (!QFile::copy(fileName, backup))
            TLog::Global().Debug(
                QStringLiteral("Cannot back up the session file \"%1\" to \"%2\"").arg(fileName, backup));
    }
    RememberFile(fileName);
    WriteModels(fileName);
}

void TTaskSession::LoadFromFile(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable())
        throw EInOutError(QStringLiteral("Cannot open session file \"%1\"").arg(fileName));
    RememberFile(fileName);
}

void TTaskSession::RememberFile(const QString& fileName) {
    FileName = fileName;
    if (!FRecentFiles)
        return;
    try {
        FRecentFiles->Add(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    } catch (const Exception& e) {
        TLog::Global().Error(e.Message());
    }
}

bool TTaskSession::IsModified() const {
    if (FileName.isEmpty())
        return true;
    try {
        std::unique_ptr<TTaskSession> saved = NewOfSameType();
        saved->LoadFromFile(FileName);
        return !Equals(*saved);
    } catch (const Exception& e) {
        TLog::Global().Debug(QStringLiteral("TTaskSession.IsModified: ") + e.Message());
        return true;
    }
}

QString TTaskSession::GetCaption() const {
    return FileName.isEmpty() ? GetDescription(0) : FileName;
}
