#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class SetTableDlg;
}

// The Set Target page of one destination table: schema, table, load type and key, SQL file
// instead of the table, and the map of source columns to table columns.
class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSetTableDlg(QWidget* parent = nullptr);
    ~TSetTableDlg() override;

private:
    std::unique_ptr<Ui::SetTableDlg> FForm;
};
