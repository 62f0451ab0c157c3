#include "wizard/UPreviewSummaryDlg.h"

#include "ui_UPreviewSummaryDlg.h"

#include "wizard/USessionSummary.h"

#include <QPushButton>
TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent)
    : TSummaryDlg(QStringLiteral("PreviewSummaryDlg"), parent),
      FForm(std::make_unique<Ui::PreviewSummaryDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
    FForm->edtLogFile->DefaultExt = QStringLiteral("log");
    FForm->edtLogFile->Filter = QStringLiteral("Log files (*.log)|*.log|All files (*)|*");
    FForm->edtLogFile->SetBrowseOnly(true);
}

TPreviewSummaryDlg::~TPreviewSummaryDlg() = default;

void TPreviewSummaryDlg::ShowSummary(TConvertSession& session) {
    FForm->memSummary->setPlainText(TSessionSummary::Text(session));
    if (QPushButton* start = NextButton())
        start->setToolTip(TSessionSummary::StartTip(session));
}
