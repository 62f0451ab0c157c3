#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class SelectDestDBSchemaDlg;
}

// The Set Target Set page: the destination schema, its tables, and how the set is loaded.
class TSelectDestDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectDestDBSchemaDlg(QWidget* parent = nullptr);
    ~TSelectDestDBSchemaDlg() override;

private:
    std::unique_ptr<Ui::SelectDestDBSchemaDlg> FForm;
};
