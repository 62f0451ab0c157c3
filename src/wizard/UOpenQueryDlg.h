#pragma once

#include "wizard/UWizardDlg.h"

#include <memory>

namespace Ui {
class OpenQueryDlg;
}

// The Open Source page of a query: the SQL text, Show Data, and a sample of the query's rows.
class TOpenQueryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenQueryDlg(QWidget* parent = nullptr);
    ~TOpenQueryDlg() override;

private:
    std::unique_ptr<Ui::OpenQueryDlg> FForm;
};
