#include "wizard/USelectSourceDBSchemaDlg.h"

#include "ui_USelectSourceDBSchemaDlg.h"

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SelectSourceDBSchemaDlg"), parent),
      FForm(std::make_unique<Ui::SelectSourceDBSchemaDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TSelectSourceDBSchemaDlg::~TSelectSourceDBSchemaDlg() = default;
