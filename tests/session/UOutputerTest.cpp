/*
 * Tests for the conversion outputers: a log outputer that turns a convert status's events into
 * lines and can append them to a time-stamped log file, a progress outputer that drives a GUI
 * progress monitor, and the monitor's own bar and text arithmetic. Most tests attach an outputer
 * to a TConvertStatus with SetStatus and Bind, then drive the status through Begin, DoProgress,
 * DoError, DoMessage and End and compare what came out. Where elapsed time appears,
 * TTickClockScope routes the tick clock to a lambda that reads a local counter, so moving that
 * counter between calls yields exact elapsed texts.
 */
#include "common/BwTestEnvironment.h"

#include "engine/UConvertStatus.h"
#include "engine/UGUIProgressMonitor.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/UProgressConvertOutputer.h"
#include "engine/UTickClock.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Collects the lines an outputer writes.
class TRecordingLogOutputer : public TLogConvertOutputer {
public:
    QStringList Lines;
    // Records each line, then passes it on so the base class's handling stays in the path under
    // test.
    void Output(const QString& line) override {
        Lines << line;
        TLogConvertOutputer::Output(line);
    }
};

// A status that ran from tick 1000 to tick 3,723,456 (1 h 2 min 2.456 s).
void Ran(TConvertStatus& status, int converted, int errors) {
    // The clock lambda captures now by reference, so changing now below moves the clock seen by
    // End without touching Begin's start tick.
    quint32 now = 1000;
    TTickClockScope clock([&] { return now; });
    status.Begin();
    status.ConvertedRows = converted;
    status.ErrorCount = errors;
    // Read rows are the sum of converted and refused, so 97 converted and 3 errors give the "Rows
    // read: 100" account.
    status.ReadRows = converted + errors;
    status.WrittenRows = converted;
    status.RefusedRows = errors;
    // 3722456 ms is 3600000 (1 h) plus 120000 (2 min) plus 2456 ms, which the expected texts show
    // as 01:02:02.456.
    now = 1000 + 3722456;
    status.End();
}
} // namespace

// Empty descriptions give no description lines; a non-zero error count appends ".  N rows can not
// convert." to the records line; the row account is always the last line.
TEST(LogConvertOutputerTest, EndLinesWithAndWithoutDescriptionsAndErrors) {
    // The account of rows closes every item.
    const QString kAccount = QStringLiteral("Rows read: 97 = written 97 + refused 0 + unmatched 0 + skipped 0.");
    const QString kRefusedAccount = QStringLiteral("Rows read: 100 = written 97 + refused 3 + unmatched 0 + skipped 0.");
    const struct {
        const char* Source;
        const char* Dest;
        int Errors;
        QStringList Lines;
    } cases[] = {
        {"", "", 0, {QStringLiteral("97 records    Elapsed: 01:02:02.456"), kAccount}},
        {"DB: src, Table: dbo.Orders",
         "",
         3,
         {QStringLiteral("97 records    Elapsed: 01:02:02.456.  3 rows can not convert."), kRefusedAccount}},
        {"DB: src, Table: dbo.Orders",
         "DB: dst, Table: dbo.Copy",
         3,
         {QStringLiteral("DB: src, Table: dbo.Orders"), QStringLiteral("DB: dst, Table: dbo.Copy"),
          QStringLiteral("97 records    Elapsed: 01:02:02.456.  3 rows can not convert."), kRefusedAccount}},
    };
    // Each case uses a fresh status and outputer, so no lines carry over from one case to the
    // next.
    for (const auto& c : cases) {
        TConvertStatus status;
        TRecordingLogOutputer outputer;
        outputer.SetStatus(&status);
        outputer.Bind();
        status.SourceDescription = QString::fromLatin1(c.Source);
        status.DestDescription = QString::fromLatin1(c.Dest);
        // Descriptions are set before Ran so End sees them when it builds the closing lines.
        Ran(status, 97, c.Errors);
        EXPECT_EQ(outputer.Lines, c.Lines);
    }
}

// Errors and messages are each written verbatim as one line, embedded CRLF included; DoProgress
// adds nothing; after Unbind a further DoError no longer reaches the outputer, so the count stays
// at 2.
TEST(LogConvertOutputerTest, ErrorsAndMessagesAreWrittenAndProgressIsNot) {
    TConvertStatus status;
    TRecordingLogOutputer outputer;
    outputer.SetStatus(&status);
    outputer.Bind();
    status.Begin();
    status.LastError = QStringLiteral("Read Data Error, at:  Row 3\r\nboom");
    status.DoError();
    status.Message = QStringLiteral("Maxinum error count (10) exceeded. ");
    status.DoMessage();
    status.DoProgress();
    EXPECT_EQ(outputer.Lines, QStringList({QStringLiteral("Read Data Error, at:  Row 3\r\nboom"),
                                           QStringLiteral("Maxinum error count (10) exceeded. ")}));
    outputer.Unbind();
    status.DoError();
    EXPECT_EQ(outputer.Lines.size(), 2);
}

TEST(OutputerTest, LinesGoToTheLogFileWithTheTimeStampAndAFailingFileDoesNotStopTheRun) {
    TTempFolder dir;
    TLogConvertOutputer outputer;
    // No LogFileName yet: the file read below holds only the two lines written after the name is
    // set.
    outputer.Output(QStringLiteral("no log file"));
    outputer.LogFileName = dir.File(QStringLiteral("run.log"));
    outputer.Output(QStringLiteral("Start Convert"));
    outputer.Output(QStringLiteral("End Convert"));
    // Lines end in CRLF, so splitting leaves an empty third element after the last line.
    const QStringList lines =
        QString::fromLocal8Bit(ReadFileBytes(outputer.LogFileName)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    // Matches a bracketed stamp of date, time and three-digit milliseconds, followed by a space,
    // at the start of each line.
    const QRegularExpression stamp(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d.\\d\\d.\\d\\d.\\d{3}\\] "));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] Start Convert")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("] End Convert")));
    EXPECT_EQ(lines[2], QString());

    // Error-level log entries are captured to check that a log file which cannot be opened is
    // reported but does not throw.
    TMemoryLogAppender errors;
    errors.Level = TLogLevel::Error;
    TLog::Global().AddAppender(&errors);
    // The folder does not exist, so opening fails; two writes yield a single error entry.
    outputer.LogFileName = dir.File(QStringLiteral("missing/folder/run.log"));
    EXPECT_NO_THROW(outputer.Output(QStringLiteral("one")));
    EXPECT_NO_THROW(outputer.Output(QStringLiteral("two")));
    TLog::Global().RemoveAppender(&errors);
    ASSERT_EQ(errors.Lines.size(), 1); // reported once
    EXPECT_TRUE(errors.Lines[0].contains(QStringLiteral("Cannot open log file")))
        << errors.Lines[0].toStdString();
}

// The table expects step 1 below 100 (including -1 and 0), 10 from 100 to 999, 100 from 1000 to
// 10000, then total/100 rounded up (10001 gives 101, 99999 gives 1000), never above 1000.
TEST(ProgressConvertOutputerTest, RefreshStepFollowsTheTotal) {
    const struct {
        int Total, Step;
    } cases[] = {{-1, 1},       {0, 1},         {50, 1},         {99, 1},          {100, 10},    {999, 10},
                 {1000, 100},   {5000, 100},    {9999, 100},     {10000, 100},     {10001, 101}, {50000, 500},
                 {99999, 1000}, {100000, 1000}, {1000000, 1000}, {INT32_MAX, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(TProgressConvertOutputer::StepForTotal(c.Total), c.Step) << c.Total;
}

// Steps from the table above: 50 rows at step 1, 5000 at step 100 and 1000000 at step 1000 each
// yield one refresh per step plus the one at Begin.
TEST(ProgressConvertOutputerTest, TheDisplayIsRefreshedEveryStepRows) {
    const struct {
        int Total;
        int Refreshes; // of rows 1..Total, plus the one for row 0 at the beginning
    } cases[] = {{50, 50 + 1}, {5000, 50 + 1}, {1000000, 1000 + 1}};
    for (const auto& c : cases) {
        TConvertStatus status;
        TProgressConvertOutputer outputer;
        outputer.SetStatus(&status);
        outputer.Bind();
        int refreshes = 0;
        QString lastText;
        // Only changes of StatusText count, so repeated OnChange calls that leave the text
        // unchanged are not counted as refreshes.
        outputer.Monitor().OnChange = [&] {
            if (outputer.Monitor().StatusText != lastText) {
                ++refreshes;
                lastText = outputer.Monitor().StatusText;
            }
        };
        status.TotalRows = c.Total;
        status.Begin();
        for (int row = 1; row <= c.Total; ++row) {
            status.ConvertedRows = row;
            status.DoProgress();
        }
        EXPECT_EQ(refreshes, c.Refreshes) << c.Total;
        EXPECT_EQ(outputer.Monitor().BarPosition, c.Total);
        EXPECT_EQ(outputer.Monitor().PercentText, QStringLiteral("100 %"));
    }
}

// The progress outputer's end line is comma-separated and carries the descriptions inline; the
// error line reaches OnMessageLine before it, and the monitor shows the end line, the error notice
// and 97 of 100 as "97 %".
TEST(ProgressConvertOutputerTest, EndLineNoticeAndMessageList) {
    quint32 now = 0;
    TTickClockScope clock([&] { return now; });
    TConvertStatus status;
    TProgressConvertOutputer outputer;
    QStringList messages;
    int starts = 0;
    outputer.OnMessageLine = [&](const QString& line) { messages << line; };
    outputer.OnStart = [&] { ++starts; };
    outputer.SetStatus(&status);
    outputer.Bind();
    outputer.Start();
    EXPECT_EQ(starts, 1);

    status.TotalRows = 100;
    status.SourceDescription = QStringLiteral("DB: src, Table: dbo.Orders");
    status.DestDescription = QStringLiteral("DB: dst, Table: dbo.Copy");
    status.Begin();
    // 65432 ms after Begin at tick 0 is shown as 00:01:05.432.
    now = 65432;
    status.ConvertedRows = 97;
    status.ErrorCount = 3;
    status.LastError = QStringLiteral("Write Data Error");
    status.DoError();
    status.End();
    const QString line =
        QStringLiteral("97 records,    Elapsed: 00:01:05.432.    DB: src, Table: dbo.Orders,    "
                       "DB: dst, Table: dbo.Copy.    3 rows can not convert.");
    EXPECT_EQ(messages, QStringList({QStringLiteral("Write Data Error"), line}));
    EXPECT_EQ(outputer.Monitor().StatusText, line);
    EXPECT_EQ(outputer.Monitor().MessageText, QStringLiteral("Error, please see log.    "));
    EXPECT_EQ(outputer.Monitor().PercentText, QStringLiteral("97 %"));

    // Without descriptions and errors, with a notice of the allowance.
    TConvertStatus second;
    // The same outputer is re-pointed at a second status and bound again.
    outputer.SetStatus(&second);
    outputer.Bind();
    second.TotalRows = 20;
    second.Begin();
    second.ConvertedRows = 20;
    second.Message = QStringLiteral("Maxinum error count (10) exceeded. ");
    second.End();
    // now is still 65432 at both Begin and End, so elapsed is zero; with no descriptions and no
    // errors the line stops after the elapsed part.
    EXPECT_EQ(messages.last(), QStringLiteral("20 records,    Elapsed: 00:00:00.000.    "));
    EXPECT_EQ(outputer.Monitor().MessageText, QStringLiteral("Maxinum error count (10) exceeded. "));
    // NoticeText gives the error notice when LastError is set, and the status Message when one is
    // set; with both it joins them, notice first.
    EXPECT_EQ(TProgressConvertOutputer::NoticeText(status), QStringLiteral("Error, please see log.    "));
    second.LastError = QStringLiteral("x");
    EXPECT_EQ(TProgressConvertOutputer::NoticeText(second),
              QStringLiteral("Error, please see log.    Maxinum error count (10) exceeded. "));

    // Start clears the monitor's texts and bar.
    outputer.Start();
    EXPECT_EQ(outputer.Monitor().StatusText, QString());
    EXPECT_EQ(outputer.Monitor().MessageText, QString());
    EXPECT_EQ(outputer.Monitor().BarPosition, 0);
}

// StartTick is set to 0 so elapsed and remaining times are measured from the clock's current
// value.
TEST(GUIProgressMonitorTest, ProgressTextsWithKnownAndUnknownTotals) {
    quint32 now = 0;
    TTickClockScope clock([&] { return now; });
    TGUIProgressMonitor monitor;
    monitor.Setup(QStringLiteral("records"));
    monitor.StartTick = 0;
    monitor.SetTotal(1000);
    EXPECT_FALSE(monitor.TotalUnknown);
    EXPECT_EQ(monitor.BarMax, 1000);
    // 250 of 1000 rows after 30 s: the remaining 750 rows at the same rate take 90 s, shown as
    // 00:01:30.
    now = 30000; // a quarter done in 30 s leaves 90 s
    monitor.Progress(250);
    EXPECT_EQ(monitor.BarPosition, 250);
    EXPECT_EQ(monitor.PercentText, QStringLiteral("25 %"));
    EXPECT_EQ(monitor.StatusText,
              QStringLiteral("250 records / 1000 records    Elapsed: 00:00:30    Remaining: 00:01:30"));
    monitor.AppendStatusText(QStringLiteral("more"));
    EXPECT_TRUE(monitor.StatusText.endsWith(QStringLiteral("00:01:30    more")));

    // Counts off the step are ignored; halves round up; counts stay inside the bar.
    monitor.Step = 10;
    // With Step 10, 255 is not a multiple of the step, so the bar stays at 250.
    monitor.Progress(255);
    EXPECT_EQ(monitor.BarPosition, 250);
    monitor.SetTotal(8);
    monitor.Step = 0; // taken as 1
    // 1 of 8 is 12.5 %, which rounds up to 13 %.
    monitor.Progress(1);
    EXPECT_EQ(monitor.PercentText, QStringLiteral("13 %"));
    // 9 exceeds the total of 8, so the bar is held at 8.
    monitor.Progress(9);
    EXPECT_EQ(monitor.BarPosition, 8);
    // 30000000 * 100 exceeds the 32-bit int range, yet the expected text is still 75 %.
    EXPECT_EQ(TGUIProgressMonitor::PercentageText(30000000, 40000000), QStringLiteral("75 %"));

    // An unknown total: an open-ended bar and "> n".
    monitor.SetTotal(-1);
    EXPECT_TRUE(monitor.TotalUnknown);
    EXPECT_EQ(monitor.BarMax, 0);
    monitor.PercentText.clear();
    now = 5000;
    // With an unknown total the bar's maximum grows to one past the position (41 for 40), no
    // percent is shown, and the total reads "> 40".
    monitor.Progress(40);
    EXPECT_EQ(monitor.BarMax, 41);
    EXPECT_EQ(monitor.BarPosition, 40);
    EXPECT_EQ(monitor.PercentText, QString());
    EXPECT_EQ(monitor.StatusText,
              QStringLiteral("40 records / > 40 records    Elapsed: 00:00:05    Remaining: 00:00:00"));
    // Finish sets both the maximum and the position to the final count.
    monitor.Finish(57);
    EXPECT_EQ(monitor.BarMax, 57);
    EXPECT_EQ(monitor.BarPosition, 57);

    // A total of 0: the text shows "> n" and nothing remains.
    monitor.SetTotal(0);
    // A total of 0 is shown like an unknown one, "> 0", with nothing remaining; elapsed is still 5
    // s from the clock.
    monitor.Progress(0);
    EXPECT_EQ(monitor.StatusText,
              QStringLiteral("0 records / > 0 records    Elapsed: 00:00:05    Remaining: 00:00:00"));

    monitor.ShowMessage(QStringLiteral("note"));
    // Reset clears the bar, the status, message and percent texts.
    monitor.Reset();
    EXPECT_EQ(monitor.BarPosition, 0);
    EXPECT_EQ(monitor.StatusText, QString());
    EXPECT_EQ(monitor.MessageText, QString());
    EXPECT_EQ(monitor.PercentText, QString());
}
