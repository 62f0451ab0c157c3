/*
 * Shows the in-memory log in a dialog, filtered by level. The constructor reads the log text once
 * into FText, fills the level combo with four choices and shows Info and up. Changing the combo
 * calls ShowLevel, which runs Filter over FText and puts the result into the text view.
 */
#include "ui/ULogForm.h"

#include "log/UDebugHelper.h"
#include "ui_ULogForm.h"
#include "wizard/UHelp.h"

#include <QFontDatabase>
#include <optional>
#include <QScrollBar>

namespace {
const struct {
    const char* Text;
    TLogLevel Level;
} kLevels[] = {{"Debug", TLogLevel::Debug}, {"Info", TLogLevel::Info}, {"Warning", TLogLevel::Warn},
               {"Error", TLogLevel::Error}};

// The level a line starts, or none for a further line of a message.
std::optional<TLogLevel> LineLevel(const QString& line, QString& message) {
    // The level is looked for after the first tab, past the time; a line without a tab is checked
    // whole.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QString rest = tab < 0 ? line : line.mid(tab + 1);
    for (const TLogLevel level :
         {TLogLevel::Debug, TLogLevel::Info, TLogLevel::Warn, TLogLevel::Error, TLogLevel::Fatal}) {
        const QString prefix = LogLevelPrefix(level);
        if (rest.startsWith(prefix)) {
            message = rest.mid(prefix.size());
            return level;
        }
    }
    message = rest;
    return std::nullopt;
}
} // namespace

TLogForm::TLogForm(QWidget* parent) : QDialog(parent), ui(new Ui::TLogForm) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::LogWindow);
    ui->memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const auto& level : kLevels)
        ui->cbbLevel->addItem(QLatin1String(level.Text), int(level.Level));
    // Carriage returns are dropped so that splitting on \n leaves no \r at the line ends.
    FText = TDebugHelper::GetLogText().remove(QLatin1Char('\r'));
    ui->cbbLevel->setCurrentIndex(ui->cbbLevel->findData(int(TLogLevel::Info)));
    ShowLevel(TLogLevel::Info);
    connect(ui->cbbLevel, &QComboBox::currentIndexChanged, this,
            [this] { ShowLevel(TLogLevel(ui->cbbLevel->currentData().toInt())); });
}

TLogForm::~TLogForm() = default;

QString TLogForm::LogText() const { return ui->memLog->toPlainText(); }

void TLogForm::ShowLevel(TLogLevel level) {
    const int at = ui->cbbLevel->findData(int(level));
    // Setting the combo fires currentIndexChanged, whose handler calls back here with the combo
    // already matching, and that second call shows the text; returning here keeps the text from
    // being built twice.
    if (at >= 0 && at != ui->cbbLevel->currentIndex()) {
        ui->cbbLevel->setCurrentIndex(at);
        return;
    }
    // The log's fields are separated by tabs; shown, a blank between them reads better than a tab
    // stop that either leaves no room after the time or pushes the message far to the right.
    ui->memLog->setPlainText(Filter(FText, level).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    ui->memLog->verticalScrollBar()->setValue(ui->memLog->verticalScrollBar()->maximum());
}

QString TLogForm::Filter(const QString& text, TLogLevel minimum) {
    if (minimum == TLogLevel::Debug)
        return text;
    QStringList shown;
    // keep carries a level line's verdict to the lines after it that have no level, so a message's
    // further lines follow their first line. Lines before the first level line are dropped.
    bool keep = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString message;
        const std::optional<TLogLevel> level = LineLevel(line, message);
        if (level)
            keep = *level >= minimum && !message.trimmed().isEmpty();
        if (keep)
            shown << line;
    }
    return shown.join(QLatin1Char('\n'));
}
