#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class SimpleSummaryDlg;
}

// The Summary page of a session of several destination tables: what is copied, the rows, the error
// allowance and the log file.
class TSimpleSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TSimpleSummaryDlg(QWidget* parent = nullptr);
    ~TSimpleSummaryDlg() override;
    void ShowSummary(TConvertSession& session) override;

private:
    std::unique_ptr<Ui::SimpleSummaryDlg> FForm;
};
