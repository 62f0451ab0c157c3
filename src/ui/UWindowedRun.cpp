/*
 * Sets up the program's windowed run. RegisterClasses registers the window classes that other
 * layers create by name and hands the convert wizard, task list, data view and batch-file dialog
 * their windowed runners; Install then makes Run the application's GUI runner. Run builds an
 * application object that catches exceptions escaping event handlers and reports them. It sends
 * error reports to an error box while it lasts, then either opens a session file in the wizard or
 * shows the main window, centred on the primary screen, until the message loop ends.
 */
#include "ui/UWindowedRun.h"

#include "app/UApp.h"
#include "app/UDBConvertApp.h"
#include "app/URowfarer.h"
#include "automation/ULogonBatchFileCreator.h"
#include "log/UExceptionStat.h"
#include "platform/URttiUtil.h"
#include "session/USessionManager.h"
#include "ui/UConvertWizardLauncher.h"
#include "ui/UCreateTableCommand.h"
#include "ui/ULogonBatchFileCreateDlg.h"
#include "ui/UMainForm.h"
#include "ui/UMsSqlLogonForm.h"
#include "ui/USqliteLogonForm.h"
#include "ui/UTaskListForm.h"
#include "ui/UUiDialogs.h"
#include "ui/UViewDataForm.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UWizardLauncher.h"

#include <QApplication>
#include <QScreen>

namespace {
// The windowing toolkit's application object with the application's exception hook: an error that
// escapes an event handler is logged on "Global" and shown, and the window goes on.
class TBrindlewickApplication : public QApplication {
public:
    TBrindlewickApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Wraps every event delivery: an exception escaping a handler is reported and the event counts
    // as not handled (false), so it never leaves exec and the loop keeps running.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(QString::fromUtf8(e.what()));
        } catch (...) {
            Report(QStringLiteral("Unknown error"));
        }
        return false;
    }

private:
    // With an application object the message goes to its exception handling; before one exists it
    // can only be shown in a box.
    static void Report(const QString& message) {
        if (TApp::Exists())
            TApp::Instance().HandleException(message);
        else
            TUiDialogs::ShowErrorBox(nullptr, message);
    }
};
} // namespace

void TWindowedRun::RegisterClasses() {
    // A function-local flag makes every later call return at once, so each class and runner is
    // registered a single time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    TRttiUtil::Register<TMsSqlLogonForm>(QStringLiteral("UMsSqlLogonForm"));
    TRttiUtil::Register<TSqliteLogonForm>(QStringLiteral("USqliteLogonForm"));
    TRttiUtil::RegisterCreator(TCreateTableDialogCommand::QualifiedName(),
                               []() -> TObject* { return new TCreateTableCommand(); });
    // The launcher starts the convert wizard through this function.
    TConvertWizardLauncher::SetRunner(&RunConvertWizard);
    TRttiUtil::Register<TLogonBatchFileCreateDlg>(QStringLiteral("ULogonBatchFileCreateDlg"));
    TTaskListForm::InstallLauncher();
    TViewDataForm::InstallAsDataView();
    // "Save && Make Batch File" of the wizard's save dialog opens the batch-file dialog for the file.
    TSessionManager::SetBatchFileDialogRunner([](TLogonBatchFileCreator* creator, const QString& sessionFile) {
        // A null creator leaves nothing to do.
        if (creator)
            creator->CreateBatchFileFor(sessionFile);
    });
}

void TWindowedRun::Install() {
    RegisterClasses();
    // Registration comes first, so the classes exist before Run can make any window.
    TRowfarer::SetGuiRunner(&TWindowedRun::Run);
}

void TWindowedRun::Run() {
    // The application object keeps references to argc and argv; static storage keeps them alive
    // for its whole life, and argv ends in a null pointer.
    static int argc = 1;
    static char name[] = "brindlewick";
    static char* argv[] = {name, nullptr};
    TBrindlewickApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brindlewick"));
    TUiDialogs::InstallMessageBoxes();
    // While the window runs, reports open an error box; both exits below clear the handler again,
    // so no box is asked for once the application object is gone.
    TExceptionStat::SetReportHandler([](const QString& text) { TUiDialogs::ShowErrorBox(nullptr, text); });
    // A session file given alone (as a file manager starts the program) opens in the copy wizard.
    const QString sessionFile = TDBConvertApp::DBConvertInstance().SessionFileToOpen();
    // With a session file only the wizard opens; the main window is never made.
    if (!sessionFile.isEmpty()) {
        TWizardLauncher::OpenSessionFile(sessionFile);
        TExceptionStat::SetReportHandler(nullptr);
        return;
    }
    TMainForm form(TDBConvertApp::DBConvertInstance());
    // The window's top-left corner is the screen area's centre minus the window's own centre;
    // without a primary screen it stays where the toolkit puts it.
    if (QScreen* screen = QApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // Returns when the main window's loop ends.
    QApplication::exec();
    TExceptionStat::SetReportHandler(nullptr);
}
