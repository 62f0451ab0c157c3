#include "wizard/UOutputDlg.h"

#include "ui_UOutputDlg.h"

TOutputDlg::TOutputDlg(QWidget* parent)
    : TConvertDlg(QStringLiteral("OutputDlg"), parent), FForm(std::make_unique<Ui::OutputDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
}

TOutputDlg::~TOutputDlg() = default;
