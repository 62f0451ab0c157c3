#include "wizard/USelectDestDBSchemaDlg.h"

#include "ui_USelectDestDBSchemaDlg.h"

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SelectDestDBSchemaDlg"), parent),
      FForm(std::make_unique<Ui::SelectDestDBSchemaDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TSelectDestDBSchemaDlg::~TSelectDestDBSchemaDlg() = default;
