/*
 * Runs the save dialog for a session and checks the file names it returns. The dialog runner is a
 * function-local static, empty until installed. Without one, `SaveWithDialog` saves nothing.
 * `TSessionSaveDialogScope` swaps a runner in and puts the previous one back when it ends.
 */
#include "session/USessionSaver.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"
#include "session/UTaskSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
TSessionSaver::TDialogRunner& Runner() {
    static TSessionSaver::TDialogRunner runner;
    return runner;
}

QString CannotCreateText(const QString& fileName, const QString& reason) {
    return QStringLiteral("Can not create Session file \"") + fileName + QStringLiteral("\": ") + reason +
           QStringLiteral(", please select another file.");
}
} // namespace

void TSessionSaver::SetDialogRunner(TDialogRunner runner) {
    Runner() = std::move(runner);
}

const TSessionSaver::TDialogRunner& TSessionSaver::DialogRunner() {
    return Runner();
}

bool TSessionSaver::NeedsSave() const {
    // A blank or unchanged session answers false without asking the user.
    if (FSession.IsBlank() || !FSession.IsModified())
        return false;
    return TUserPrompt::Ask(QStringLiteral("Save changed session now?") + QStringLiteral("\r\n") +
                                FSession.GetCaption());
}

QString TSessionSaver::DialogLabel(const TTaskSession& session) {
    QString caption = session.GetCaption();
    // Line breaks in the caption become two spaces so the label stays on one line.
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    return QStringLiteral("Save Session (") + caption + QLatin1Char(')');
}

TSessionFileNameCheck TSessionSaver::CheckFileName(const QString& name, const QString& defaultExt) {
    TSessionFileNameCheck check;
    QString fileName = name.trimmed();
    if (fileName.isEmpty()) {
        check.ErrorText = QStringLiteral("Please choose/enter Sessoin file.");
        return check;
    }
    // A bare name, with no slash or backslash, has its spaces turned into underscores. It is then
    // placed under the product's documents subfolder, so "my session" becomes that folder followed
    // by "my_session".
    if (!fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))) {
        fileName.replace(QLatin1Char(' '), QLatin1Char('_'));
        try {
            fileName = TSpecialFolders::DocumentsSubFolder(UAppConstants::ProductName) + fileName;
        } catch (const Exception& e) {
            check.ErrorText = CannotCreateText(fileName, e.Message());
            return check;
        }
    }
    // The default extension is added only when there is no suffix. For example, "my_session"
    // becomes "my_session.uld", while "a.txt" is kept as it is.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + defaultExt;
    check.FileName = fileName;
    // An existing file is accepted without being opened.
    if (QFile::exists(fileName)) {
        check.Ok = true;
        return check;
    }
    // Opening the file for writing creates it, which shows the place is writable. The empty file
    // stays on disk.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        check.ErrorText = CannotCreateText(fileName, file.errorString());
        return check;
    }
    file.close();
    check.Ok = true;
    return check;
}

bool TSessionSaver::SaveWithDialog() {
    // The flag is reset first so that a cancelled or failed call does not report an earlier
    // request.
    FBatchFileWanted = false;
    if (!Runner())
        return false;
    const TSessionFileSetting& setting = FSession.SessionFileSetting();
    TDialogRequest request;
    request.FileName = FSession.FileName;
    request.Filter = setting.FileFilter;
    request.DefaultExt = setting.DefaultExt;
    request.Label = DialogLabel(FSession);
    // The extension is captured by value, so the check does not depend on `setting` outliving the
    // call.
    request.CheckFileName = [ext = setting.DefaultExt](const QString& typed) {
        return CheckFileName(typed, ext);
    };
    const TDialogResult result = Runner()(request);
    if (!result.Accepted)
        return false;
    // The dialog hands back a name that passed the test; testing it again keeps a careless dialog
    // from saving to an unchecked place.
    const TSessionFileNameCheck check = CheckFileName(result.FileName, setting.DefaultExt);
    if (!check.Ok) {
        TUserPrompt::ShowError(check.ErrorText);
        return false;
    }
    // The batch-file wish is recorded only once the name has passed its check, just before the
    // file is written.
    FBatchFileWanted = result.MakeBatchFile;
    FSession.SaveToFile(check.FileName);
    return true;
}

// The current runner is kept before the new one is installed. The destructor puts it back, so
// nested scopes unwind in reverse order.
TSessionSaveDialogScope::TSessionSaveDialogScope(TSessionSaver::TDialogRunner runner)
    : FPrevious(TSessionSaver::DialogRunner()) {
    TSessionSaver::SetDialogRunner(std::move(runner));
}

TSessionSaveDialogScope::~TSessionSaveDialogScope() {
    TSessionSaver::SetDialogRunner(std::move(FPrevious));
}
