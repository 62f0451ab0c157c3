/*
 * Sets up the dialog's generated form on a child widget, which becomes the wizard dialog's work
 * form.
 */
#include "wizard/UOpenQueryDlg.h"

#include "ui_UOpenQueryDlg.h"

TOpenQueryDlg::TOpenQueryDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("OpenQueryDlg"), parent), FForm(std::make_unique<Ui::OpenQueryDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TOpenQueryDlg::~TOpenQueryDlg() = default;
