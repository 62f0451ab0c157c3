#pragma once

#include "log/ULogAppender.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TLogForm;
}

// The log window: the text of the in-memory log, read when the window opens, shown from a chosen level
// up, the fields of a line (time, level, message) separated by a blank. It opens at "Info" (the
// statements run, the copies, warnings and errors); "Debug" shows the whole trace.
class TLogForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);
    ~TLogForm() override;
    // The text shown.
    QString LogText() const;
    // Shows the lines of `level` and above.
    void ShowLevel(TLogLevel level);

    // The lines of the memory log's `text` (time, TAB, "[level]", TAB, message) whose level is `minimum`
    // or above; a message's further lines go with their first line. Lines without a message say nothing
    // and are left out above the debug level.
    static QString Filter(const QString& text, TLogLevel minimum);

private:
    std::unique_ptr<Ui::TLogForm> ui;
    QString FText;
};
