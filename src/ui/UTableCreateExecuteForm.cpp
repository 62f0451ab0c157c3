#include "ui/UTableCreateExecuteForm.h"

#include "core/UExceptions.h"
#include "platform/UUserPrompt.h"
#include "table/UTableCreator.h"
#include "ui_UTableCreateExecuteForm.h"
#include "wizard/UHelp.h"

TTableCreateExecuteForm::TTableCreateExecuteForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TTableCreateExecuteForm) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::CreateTable);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TTableCreateExecuteForm::Execute);
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] {
        FOutcome = QStringLiteral("canceled");
        reject();
    });
}

TTableCreateExecuteForm::~TTableCreateExecuteForm() = default;

void TTableCreateExecuteForm::SetSql(const QString& sql) {
    FOutcome = QStringLiteral("canceled");
    ui->edtSql->setText(sql);
}

QString TTableCreateExecuteForm::Sql() const { return ui->edtSql->text(); }

void TTableCreateExecuteForm::Execute() {
    if (!FCreator)
        return;
    bool created = false;
    try {
        created = FCreator->ExecuteSql(ui->edtSql->text());
    } catch (const Exception& e) {
        TUserPrompt::ShowError(e.Message());
        return;
    }
    FOutcome = created ? QStringLiteral("created") : QStringLiteral("failed");
    accept();
}
