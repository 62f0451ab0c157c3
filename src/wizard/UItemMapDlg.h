#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class ItemMapDlg;
}

// The Map Items page: which source table goes into which destination table, with which column map.
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TItemMapDlg(QWidget* parent = nullptr);
    ~TItemMapDlg() override;

private:
    std::unique_ptr<Ui::ItemMapDlg> FForm;
};
