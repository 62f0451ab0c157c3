/*
 * A dialog with a text view and a Close button that accepts it. Open captions it with the path,
 * loads the file as UTF-8 text and reports a file that cannot be opened. ShowFile goes to a
 * process-wide handler when one is set; otherwise it runs the dialog modally, but only if the file
 * opened.
 */
#include "wizard/UFileViewDlg.h"

#include "ui_UFileViewDlg.h"

#include "platform/UUserPrompt.h"

#include <QFile>

namespace {
// A function-local static, so the handler exists on first use and starts empty.
TFileViewDlg::TShowFileHandler& ShowFileHandler() {
    static TFileViewDlg::TShowFileHandler handler;
    return handler;
}
} // namespace

TFileViewDlg::TFileViewDlg(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::FileViewDlg>()) {
    FUi->setupUi(this);
    connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TFileViewDlg::~TFileViewDlg() = default;

bool TFileViewDlg::Open(const QString& fileName) {
    setWindowTitle(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message names the file and the system's reason, and the view keeps its previous
        // text.
        TUserPrompt::ShowError(QStringLiteral("Can not open file \"") + fileName + QStringLiteral("\": ") +
                               file.errorString());
        return false;
    }
    FUi->memFile->setPlainText(QString::fromUtf8(file.readAll()));
    return true;
}

QString TFileViewDlg::Text() const {
    return FUi->memFile->toPlainText();
}

void TFileViewDlg::SetShowFileHandler(TShowFileHandler handler) {
    ShowFileHandler() = std::move(handler);
}

void TFileViewDlg::ShowFile(const QString& fileName, QWidget* parent) {
    if (ShowFileHandler()) {
        ShowFileHandler()(fileName, parent);
        return;
    }
    // The dialog lives on the stack and is destroyed once exec returns.
    TFileViewDlg dialog(parent);
    if (dialog.Open(fileName))
        dialog.exec();
}
