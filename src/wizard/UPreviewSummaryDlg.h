#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class PreviewSummaryDlg;
}

// The Summary page of a session with one destination table: what is copied, the rows, the error
// allowance, the log file, and a preview of the first rows under their destination columns.
class TPreviewSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TPreviewSummaryDlg(QWidget* parent = nullptr);
    ~TPreviewSummaryDlg() override;
    void ShowSummary(TConvertSession& session) override;

private:
    std::unique_ptr<Ui::PreviewSummaryDlg> FForm;
};
