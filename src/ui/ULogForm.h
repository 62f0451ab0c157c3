#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TLogForm;
}

// The log window: the text of the in-memory debug log, read when the window opens.
class TLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);
    ~TLogForm() override;
    QString LogText() const;

private:
    std::unique_ptr<Ui::TLogForm> ui;
};
