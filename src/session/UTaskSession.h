#pragma once

#include "core/UObjects.h"
#include "session/USessionFileSetting.h"

#include <QString>
#include <memory>

class TRecentFileList;

// The base of sessions: the session file it was last saved to or loaded from, the setting of its
// kind and the kind's list of recently used session files.
class TTaskSession : public TObject {
    BW_CLASS(TTaskSession)
public:
    // The section a session without a section name uses.
    static QString DefaultSectionName() { return QStringLiteral("Convert"); }

    explicit TTaskSession(TSessionFileSetting setting);
    ~TTaskSession() override;

    // The session file last saved or loaded; empty for a new session.
    QString FileName;

    const TSessionFileSetting& SessionFileSetting() const { return FSetting; }
    // The setting's section name, or "Convert" when it has none.
    QString SectionName() const;
    // The kind's recently used files, under the product's key + the setting's `RegistryKey`; null
    // when the setting names no key.
    TRecentFileList* RecentFiles() const { return FRecentFiles.get(); }

    // The user's save: an existing file that is not empty is first copied to the same name + ".bak" (a failed copy is
    // logged and does not stop the save); the file becomes `FileName` and the newest recent file;
    // then `WriteModels`.
    virtual void SaveToFile(const QString& fileName);
    // The file becomes `FileName` and the newest recent file. Raises `EInOutError` when the file
    // cannot be read. Sessions extend it to read their options.
    virtual void LoadFromFile(const QString& fileName);
    virtual bool Equals(const TTaskSession& other) const = 0;
    // Writes every option into the file, without backup or recent list.
    virtual void WriteModels(const QString& fileName) = 0;
    // A new session without a file that names no destination or has no included item.
    virtual bool IsBlank() const = 0;
    // A new, empty session of the same kind.
    virtual std::unique_ptr<TTaskSession> NewOfSameType() const = 0;
    // What the `index`-th item copies from where to where.
    virtual QString GetDescription(int index) const = 0;

    // A session without a file is modified; otherwise a fresh session of the same kind is loaded
    // from the file and compared with this one. A file that no longer loads counts as modified.
    bool IsModified() const;
    // `FileName`, or without one the description of the first item.
    QString GetCaption() const;

protected:
    // `fileName` becomes `FileName` and the newest recent file. A recent list that cannot be
    // written is logged and does not stop the save or load.
    void RememberFile(const QString& fileName);

private:
    TSessionFileSetting FSetting;
    std::unique_ptr<TRecentFileList> FRecentFiles;
};
