/*
 * Backs the page part that holds the error allowance, the log file and, on some pages, the number
 * of tables copied at once. The package binds the widgets by name. The view proposes a default log
 * file and checks each name entered into the file edit, emptying one that cannot be written. The
 * controller copies values between the widgets and the session's options, suspending the view's
 * events while loading, and IsValid checks the log file name once more before the page may go on.
 */
#include "wizard/UConvertMiscController.h"

#include "core/UExceptions.h"
#include "platform/UUserPrompt.h"
#include "session/UConvertMiscOptions.h"
#include "wizard/UFileNameEdit.h"

#include <QFile>
#include <QSpinBox>

void TConvertMiscUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    edtErrorsToAllow = Require<QSpinBox>(window, QStringLiteral("edtErrorsToAllow"));
    edtLogFile = Require<TFileNameEdit>(window, QStringLiteral("edtLogFile"));
    // Optional: a page without the parallel spin box leaves this null, and every use below tests
    // it.
    edtParallel = Optional<QSpinBox>(window, QStringLiteral("edtParallel"));
    // The spin box accepts 1 up to the options' maximum.
    if (edtParallel)
        edtParallel->setRange(1, TConvertMiscOptions::MaxParallel);
}

TConvertMiscView::TConvertMiscView(TConvertMiscUIPackage& package) : Package(package) {
    try {
        Package.edtLogFile->SetText(TConvertMiscOptions::DefaultLogFileName());
    } catch (const Exception&) {
        // Without a data folder no log file is proposed; the user can still choose one.
    }
    // Connected after the default is set, so the proposed name itself is not checked.
    ConnectEvent(Package.edtLogFile, &TFileNameEdit::TextChanged, QStringLiteral("OnChange"),
                 [this] { CheckLogFile(); });
}

bool TConvertMiscView::CanWriteLogFile(const QString& fileName, QString& error) {
    // Opening an existing log for appending keeps what it holds; testing by creating it afresh would
    // empty it.
    const bool existed = QFile::exists(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = file.errorString();
        return false;
    }
    file.close();
    // Only a file this test created is removed; one that existed stays with its contents.
    if (!existed)
        file.remove();
    return true;
}

void TConvertMiscView::CheckLogFile() {
    const QString name = Package.edtLogFile->Text();
    // An empty name means no log file and is accepted.
    if (name.isEmpty())
        return;
    QString error;
    if (CanWriteLogFile(name, error))
        return;
    TUserPrompt::ShowMessage(QStringLiteral("Can not create log file \"") + name + QStringLiteral("\": ") +
                             error + QStringLiteral(", please select another file."));
    // Clearing the name happens with the view's events suspended, so it is not taken as a change
    // made on the page.
    TSuspendEvents suspend(this);
    Package.edtLogFile->SetText(QString());
}

TConvertMiscOptions* TConvertMiscController::MiscOptions() const {
    // The cast gives null when the options are of another type; storing and loading then do
    // nothing.
    return dynamic_cast<TConvertMiscOptions*>(Options());
}

TConvertMiscView* TConvertMiscController::MiscView() const {
    // The view is always the one CreateView made, so the static cast holds.
    return static_cast<TConvertMiscView*>(View());
}

void TConvertMiscController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TConvertMiscView>(*static_cast<TConvertMiscUIPackage*>(package)));
}

void TConvertMiscController::StoreViewToOptions() {
    if (TConvertMiscOptions* options = MiscOptions()) {
        options->ErrorsToAllow = MiscView()->Package.edtErrorsToAllow->value();
        options->LogFile = MiscView()->Package.edtLogFile->Text();
        if (QSpinBox* parallel = MiscView()->Package.edtParallel)
            options->Parallel = parallel->value();
    }
}

void TConvertMiscController::LoadOptionsToView() {
    if (TConvertMiscOptions* options = MiscOptions()) {
        TSuspendEvents suspend(View());
        MiscView()->Package.edtErrorsToAllow->setValue(options->ErrorsToAllow);
        MiscView()->Package.edtLogFile->SetText(options->LogFile);
        if (QSpinBox* parallel = MiscView()->Package.edtParallel)
            parallel->setValue(options->Parallel);
    }
}

bool TConvertMiscController::IsValid() {
    TConvertMiscView* view = MiscView();
    const QString name = view->Package.edtLogFile->Text();
    QString error;
    // Valid with no log file or a writable one; otherwise CheckLogFile shows the message and
    // empties the name, and the page stays invalid.
    if (name.isEmpty() || TConvertMiscView::CanWriteLogFile(name, error))
        return true;
    view->CheckLogFile();
    return false;
}
