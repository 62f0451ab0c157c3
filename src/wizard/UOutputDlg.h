#pragma once

#include "wizard/UConvertDlg.h"

#include <memory>

namespace Ui {
class OutputDlg;
}

// The Convert Data page of one source item: the progress of the copy and its output.
class TOutputDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputDlg(QWidget* parent = nullptr);
    ~TOutputDlg() override;

private:
    std::unique_ptr<Ui::OutputDlg> FForm;
};
