#include "wizard/UItemMapDlg.h"

#include "ui_UItemMapDlg.h"

TItemMapDlg::TItemMapDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("ItemMapDlg"), parent), FForm(std::make_unique<Ui::ItemMapDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TItemMapDlg::~TItemMapDlg() = default;
