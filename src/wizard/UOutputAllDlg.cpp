#include "wizard/UOutputAllDlg.h"

#include "ui_UOutputAllDlg.h"

TOutputAllDlg::TOutputAllDlg(QWidget* parent)
    : TConvertDlg(QStringLiteral("OutputAllDlg"), parent), FForm(std::make_unique<Ui::OutputAllDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TOutputAllDlg::~TOutputAllDlg() = default;
