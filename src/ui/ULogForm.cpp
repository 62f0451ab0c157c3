#include "ui/ULogForm.h"

#include "log/UDebugHelper.h"
#include "ui_ULogForm.h"

#include <QFontDatabase>
#include <QScrollBar>

TLogForm::TLogForm(QWidget* parent) : QDialog(parent), ui(new Ui::TLogForm) {
    ui->setupUi(this);
    ui->memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The log's fields are separated by tabs: narrow tab stops keep a line's message in view.
    ui->memLog->setTabStopDistance(ui->memLog->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    ui->memLog->setPlainText(TDebugHelper::GetLogText().remove(QLatin1Char('\r')));
    ui->memLog->verticalScrollBar()->setValue(ui->memLog->verticalScrollBar()->maximum());
}

TLogForm::~TLogForm() = default;

QString TLogForm::LogText() const { return ui->memLog->toPlainText(); }
