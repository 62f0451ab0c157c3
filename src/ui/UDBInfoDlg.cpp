#include "ui/UDBInfoDlg.h"

#include "ui_UDBInfoDlg.h"
#include "wizard/UHelp.h"

#include <QApplication>
#include <QClipboard>
#include <QStyle>

TDBInfoDlg::TDBInfoDlg(const QString& sourceInfo, const QString& targetInfo, QWidget* parent)
    : QDialog(parent), ui(new Ui::TDBInfoDlg) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::DatabaseInfo);
    ui->btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->btnCopy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QString text;
    if (!sourceInfo.isEmpty())
        text += QStringLiteral("[Source DB]\r\n") + sourceInfo + QStringLiteral("\r\n\r\n");
    if (!targetInfo.isEmpty())
        text += QStringLiteral("[Target DB]\r\n") + targetInfo + QStringLiteral("\r\n\r\n");
    ui->memInfo->setPlainText(QString(text).remove(QLatin1Char('\r')));
    connect(ui->btnClose, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->btnCopy, &QToolButton::clicked, this, &TDBInfoDlg::Copy);
}

TDBInfoDlg::~TDBInfoDlg() = default;

QString TDBInfoDlg::InfoText() const { return ui->memInfo->toPlainText(); }

void TDBInfoDlg::Copy() { QApplication::clipboard()->setText(ui->memInfo->toPlainText()); }
