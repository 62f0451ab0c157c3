#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class OpenTableDlg;
}

// The Open Source page of a table: schema, Show Views, table, and a sample of the table's rows.
class TOpenTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenTableDlg(QWidget* parent = nullptr);
    ~TOpenTableDlg() override;

private:
    std::unique_ptr<Ui::OpenTableDlg> FForm;
};
