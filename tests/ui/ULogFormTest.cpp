#include "UiTestSupport.h"

#include "log/UDebugHelper.h"
#include "log/ULog.h"
#include "ui/ULogForm.h"

#include <QComboBox>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The messages of the log window's text, without the time and the level before them; a message's
// further lines as they are. The line break at the end makes no message.
QStringList Messages(const QString& text) {
    QStringList messages;
    static const QRegularExpression first(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\S+ \\[\\w+\\] (.*)$"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = first.match(line);
        messages << (match.hasMatch() ? match.captured(1) : line);
    }
    if (!messages.isEmpty() && messages.last().isEmpty())
        messages.removeLast();
    return messages;
}
} // namespace

// The log window opens at Info: a person reads the logons, runs, warnings and errors, not the trace of
// the classes; the whole trace is one choice of the level list away, and a message's further lines
// stay with their first line at every level.
TEST(LogFormTest, OpensAtInfoAndTheLevelListShowsOrHidesTheDebugTrace) {
    TDebugHelper::Initialize();
    TDebugHelper::ClearLog();
    TLogger& log = TLog::Global();
    log.Debug(QStringLiteral("TUniConnection.Connect: driver={SQLite3}"));
    log.Info(QStringLiteral("Logged on to source.db"));
    log.Info(QString());
    log.Debug(QStringLiteral("TSqlScriptSplitter: 2 statements\nstatement 1: select 1"));
    log.Warn(QStringLiteral("Row 3 refused:\nvalue too long for name"));
    log.Error(QStringLiteral("Cannot connect to target.db"));

    TLogForm form;
    form.show();
    auto* level = form.findChild<QComboBox*>(QStringLiteral("cbbLevel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->currentText(), QStringLiteral("Info"));
    EXPECT_FALSE(level->toolTip().isEmpty());

    const struct {
        const char* Level;
        QStringList Shown;
    } cases[] = {
        {"Info",
         {"Logged on to source.db", "Row 3 refused:", "value too long for name", "Cannot connect to target.db"}},
        {"Debug",
         {"TUniConnection.Connect: driver={SQLite3}", "Logged on to source.db", "", "TSqlScriptSplitter: 2 statements",
          "statement 1: select 1", "Row 3 refused:", "value too long for name", "Cannot connect to target.db"}},
        {"Warning", {"Row 3 refused:", "value too long for name", "Cannot connect to target.db"}},
        {"Error", {"Cannot connect to target.db"}},
        {"Info",
         {"Logged on to source.db", "Row 3 refused:", "value too long for name", "Cannot connect to target.db"}},
    };
    for (const auto& c : cases) {
        // One choice in the list, as a person makes it.
        level->setCurrentIndex(level->findText(QLatin1String(c.Level)));
        EXPECT_EQ(Messages(form.LogText()), c.Shown) << c.Level;
    }
    TDebugHelper::ClearLog();
}
