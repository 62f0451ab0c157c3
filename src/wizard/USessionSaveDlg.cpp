#include "wizard/USessionSaveDlg.h"

#include "ui_USessionSaveDlg.h"

#include "platform/UUserPrompt.h"
#include "session/USessionManager.h"
#include "wizard/UHelp.h"

#include <QApplication>
#include <QToolButton>

TSessionSaveDlg::TSessionSaveDlg(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::SessionSaveDlg>()) {
    FUi->setupUi(this);
    THelp::SetTopic(this, QStringLiteral("wizard.html#run"));
    connect(FUi->btnOK, &QPushButton::clicked, this, [this] { TryAccept(false); });
    connect(FUi->btnSaveAndMakeBatch, &QPushButton::clicked, this, [this] { TryAccept(true); });
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSessionSaveDlg::~TSessionSaveDlg() = default;

void TSessionSaveDlg::Setup(const TSessionSaver::TDialogRequest& request) {
    FRequest = request;
    FResult = {};
    FUi->lblSessionDesc->setText(request.Label);
    FUi->edtSessionFile->SetText(request.FileName);
    FUi->edtSessionFile->Filter = request.Filter;
    FUi->edtSessionFile->DefaultExt = request.DefaultExt;
    FUi->edtSessionFile->BrowseButton()->setToolTip(QStringLiteral("Choose the session file"));
    // Without a batch-file dialog the button would save and then make nothing, without a word.
    FUi->btnSaveAndMakeBatch->setEnabled(bool(TSessionManager::BatchFileDialogRunner()));
}

void TSessionSaveDlg::TryAccept(bool makeBatchFile) {
    const QString typed = FUi->edtSessionFile->Text();
    TSessionFileNameCheck check;
    if (FRequest.CheckFileName) {
        check = FRequest.CheckFileName(typed);
    } else {
        check.Ok = !typed.trimmed().isEmpty();
        check.FileName = typed.trimmed();
    }
    if (!check.Ok) {
        TUserPrompt::ShowMessage(check.ErrorText);
        FUi->edtSessionFile->setFocus();
        return;
    }
    FUi->edtSessionFile->SetText(check.FileName);
    FResult.Accepted = true;
    FResult.FileName = check.FileName;
    FResult.MakeBatchFile = makeBatchFile;
    accept();
}

TSessionSaver::TDialogResult TSessionSaveDlg::Run(const TSessionSaver::TDialogRequest& request) {
    TSessionSaveDlg dialog(QApplication::activeWindow());
    dialog.Setup(request);
    dialog.exec();
    return dialog.Result();
}

void TSessionSaveDlg::InstallDefault() {
    if (!TSessionSaver::DialogRunner())
        TSessionSaver::SetDialogRunner(&TSessionSaveDlg::Run);
}
