#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class SelectSourceDBSchemaDlg;
}

// The Open Source Set page: a schema and the tables of it that are copied.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectSourceDBSchemaDlg(QWidget* parent = nullptr);
    ~TSelectSourceDBSchemaDlg() override;

private:
    std::unique_ptr<Ui::SelectSourceDBSchemaDlg> FForm;
};
