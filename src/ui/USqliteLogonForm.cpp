#include "ui/USqliteLogonForm.h"

#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/UUserPrompt.h"
#include "ui/UUiDialogs.h"
#include "ui_USqliteLogonForm.h"

#include <QDir>

TSqliteLogonForm::TSqliteLogonForm(TComponent* owner) : TDBLogonFormBase(nullptr), ui(new Ui::TSqliteLogonForm) {
    Q_UNUSED(owner);
    ui->setupUi(this);
    FindControls();
    connect(ui->btnBrowse, &QToolButton::clicked, this, &TSqliteLogonForm::Browse);
}

TSqliteLogonForm::~TSqliteLogonForm() = default;

bool TSqliteLogonForm::CheckInput() {
    if (ui->edDatabase->text().trimmed().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please choose Database."));
        ui->edDatabase->setFocus();
        return false;
    }
    return true;
}

void TSqliteLogonForm::ShowSettings(TDBLogonOption& option) {
    if (auto* sqlite = dynamic_cast<TSqliteDBLogonOption*>(&option))
        ui->edDatabase->setText(QDir::toNativeSeparators(sqlite->Database));
}

void TSqliteLogonForm::ReadSettings(TDBLogonOption& option) {
    if (auto* sqlite = dynamic_cast<TSqliteDBLogonOption*>(&option))
        sqlite->Database = QDir::fromNativeSeparators(ui->edDatabase->text().trimmed());
}

void TSqliteLogonForm::showEvent(QShowEvent* event) {
    TDBLogonFormBase::showEvent(event);
    const bool creates = Connection() && Connection()->SpecificOptions.IsTrue(QStringLiteral("ForceCreateDatabase"));
    ui->lblHint->setText(creates ? QStringLiteral("A file that does not exist yet is created when the target connects.")
                                 : QStringLiteral("The source file must already exist."));
}

void TSqliteLogonForm::Browse() {
    const QString file = TUiDialogs::OpenFileName(this, FileFilter, QStringLiteral("db"), false);
    if (!file.isEmpty())
        ui->edDatabase->setText(QDir::toNativeSeparators(file));
}
