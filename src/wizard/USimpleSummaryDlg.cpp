#include "wizard/USimpleSummaryDlg.h"

#include "ui_USimpleSummaryDlg.h"

#include "wizard/USessionSummary.h"

#include <QPushButton>
TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent)
    : TSummaryDlg(QStringLiteral("SimpleSummaryDlg"), parent),
      FForm(std::make_unique<Ui::SimpleSummaryDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
    FForm->edtLogFile->DefaultExt = QStringLiteral("log");
    FForm->edtLogFile->Filter = QStringLiteral("Log files (*.log)|*.log|All files (*)|*");
    FForm->edtLogFile->SetBrowseOnly(true);
}

TSimpleSummaryDlg::~TSimpleSummaryDlg() = default;

void TSimpleSummaryDlg::ShowSummary(TConvertSession& session) {
    FForm->memSummary->setPlainText(TSessionSummary::Text(session));
    if (QPushButton* start = NextButton())
        start->setToolTip(TSessionSummary::StartTip(session));
}
