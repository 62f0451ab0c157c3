#pragma once

#include "wizard/UConvertDlg.h"

#include <memory>

namespace Ui {
class OutputAllDlg;
}

// The Convert Data page of a set of source items: the progress over the items, the progress of the
// current item, and the output.
class TOutputAllDlg : public TConvertDlg {
    Q_OBJECT
public:
    explicit TOutputAllDlg(QWidget* parent = nullptr);
    ~TOutputAllDlg() override;

private:
    std::unique_ptr<Ui::OutputAllDlg> FForm;
};
