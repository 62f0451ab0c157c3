#include "wizard/UOpenTableDlg.h"

#include "ui_UOpenTableDlg.h"

TOpenTableDlg::TOpenTableDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("OpenTableDlg"), parent), FForm(std::make_unique<Ui::OpenTableDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TOpenTableDlg::~TOpenTableDlg() = default;
