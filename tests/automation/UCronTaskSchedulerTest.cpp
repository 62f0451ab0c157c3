/*
 * Checks a cron-backed task scheduler against a fake crontab command. Saving, replacing and
 * deleting tasks must rewrite the table while the user's own lines stay byte for byte. User lines
 * are listed but cannot be edited, and each trigger type maps to cron fields plus an optional
 * shell guard. The fixture builds the scheduler on the fake's command and stamp folder in SetUp,
 * and every test reads or sets the table through that fake. Further tests parse schedules and
 * compute next runs, run the written line under /bin/sh, and check that a refused write leaves the
 * table unchanged and reports the crontab's message.
 */
#include "common/BwFakeCrontab.h"

#include "automation/UCronSchedule.h"
#include "automation/UCronTaskScheduler.h"
#include "core/UExceptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// An unreadable or absent file yields an empty array, so the polling loop below can compare
// against the expected text before the job has written anything.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper; the failure is still recorded but
// the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Owner read, write and execute bits let the task line start the script directly by its path.
void WriteScript(const QString& path, const QByteArray& text) {
    WriteAll(path, text);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Only the type and start are set; every other trigger field keeps its default, and the cases
// below change them one at a time.
TTaskTrigger At(TTaskTriggerType type, const QDateTime& start) {
    TTaskTrigger trigger;
    trigger.Type = type;
    trigger.Start = start;
    return trigger;
}

class CronTaskSchedulerTest : public ::testing::Test {
protected:
    // On Windows the test is skipped before Scheduler is created, so it stays null there and no
    // test body runs.
    void SetUp() override {
#ifdef Q_OS_WIN
        GTEST_SKIP() << "the crontab is kept on other systems";
#endif
        Scheduler = std::make_unique<TCronTaskScheduler>(Cron.Command(), Cron.StampFolder());
    }

    QByteArray Table() const { return Cron.Table(); }
    void SetTable(const QByteArray& bytes) { Cron.SetTable(bytes); }

    TScheduledTask Task(const QString& name, const TTaskTrigger& trigger) const {
        TScheduledTask task;
        task.Name = name;
        // The program path holds a blank, so every written line must quote it.
        task.ApplicationName = QStringLiteral("/opt/jobs/run job.sh");
        task.Creator = QStringLiteral("tester");
        task.Triggers = {trigger};
        return task;
    }

    TFakeCrontab Cron;
    // The fake's temporary folder, used for scripts, output files and working folders.
    TTempFolder& Folder = Cron.Folder;
    std::unique_ptr<TCronTaskScheduler> Scheduler;
};

// The user's part of the table: assignments, a blank line, a comment with trailing blanks, extra
// blanks, a tab, an escaped percent, a CR line end with a byte that is not valid UTF-8, a comment
// in task form that the listing does not count, and a line that is no schedule.
const QByteArray kUserTable = "SHELL=/bin/sh\n"
                              "MAILTO=\"ops@example.com\"\n"
                              "\n"
                              "# nightly backup, keep  \n"
                              "*/5 * * * *   /usr/bin/backup --all   \n"
                              "0 3 * * mon\techo 50\\% done > /tmp/x\n"
                              "@daily /usr/local/bin/rotate caf\xe9\r\n"
                              "#Brindlewick-task name=broken\n"
                              "not a schedule line\n";
} // namespace

TEST_F(CronTaskSchedulerTest, UserLinesStayByteForByteThroughAddReplaceAndDelete) {
    SetTable(kUserTable);
    const QDateTime start(QDate(2030, 5, 6), QTime(7, 30));
    Scheduler->SaveTask(Task(QStringLiteral("first"), At(TTaskTriggerType::Daily, start)));
    Scheduler->SaveTask(Task(QStringLiteral("second"), At(TTaskTriggerType::AtStartup, start)));
    EXPECT_TRUE(Table().startsWith(kUserTable));
    // Replacing keeps the task where it was.
    Scheduler->SaveTask(Task(QStringLiteral("first"), At(TTaskTriggerType::OneTime, start)));
    const QList<QByteArray> lines = Table().split('\n');
    // Each task takes two lines, its comment line and its schedule line. The user part has 9
    // newlines, and two tasks add 4, giving 13 newlines and 14 pieces after splitting, which is 9
    // + 5.
    ASSERT_EQ(lines.size(), kUserTable.count('\n') + 5);
    // Index 10 is the schedule line of "first": a one-time run at 07:30 on 6 May gives minute 30,
    // hour 7, day 6, month 5. It stays ahead of "second" at index 12, so the replacement kept its
    // place.
    EXPECT_TRUE(lines[10].startsWith("30 7 6 5 * ")) << lines[10].toStdString();
    EXPECT_TRUE(lines[12].startsWith("@reboot ")) << lines[12].toStdString();
    Scheduler->DeleteTask(QStringLiteral("first"));
    Scheduler->DeleteTask(QStringLiteral("second"));
    // Deleting both tasks restores the exact original bytes, trailing newline included.
    EXPECT_EQ(Table(), kUserTable);
}

TEST_F(CronTaskSchedulerTest, UserLinesAreListedByCommandAndOnlyTheChosenOneIsDeleted) {
    SetTable(kUserTable);
    // Only the three schedule lines become tasks, named by their command. The trailing blanks and
    // the CR are trimmed, and the invalid byte reads as U+FFFD.
    Scheduler->Refresh();
    QStringList names;
    for (const TScheduledTask& task : Scheduler->Tasks()) {
        names << task.Name;
        EXPECT_FALSE(task.Editable);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("/usr/bin/backup --all"), QStringLiteral("echo 50\\% done > /tmp/x"),
                                  QStringLiteral("/usr/local/bin/rotate caf\uFFFD")}));
    EXPECT_EQ(Scheduler->Tasks()[0].ScheduleText, QStringLiteral("*/5 * * * *"));
    // A user line is not editable, so saving a task under its name throws.
    EXPECT_THROW(Scheduler->SaveTask(Task(names[0], At(TTaskTriggerType::Daily, QDateTime::currentDateTime()))),
                 Exception);
    // Only the chosen line is deleted; every other user byte stays as it was.
    Scheduler->DeleteTask(names[1]);
    QByteArray expected = kUserTable;
    expected.replace("0 3 * * mon\techo 50\\% done > /tmp/x\n", "");
    EXPECT_EQ(Table(), expected);
}

TEST_F(CronTaskSchedulerTest, TheCommentLineKeepsNameAndFields) {
    // The name, parameters, folder and comment hold semicolons, quotes, an apostrophe, a percent,
    // non-ASCII text and a newline, and each must come back unchanged.
    TScheduledTask task = Task(QStringLiteral("Nightly; copy=\"orders\" 100% caf\u00e9"),
                               At(TTaskTriggerType::Monthly, QDateTime(QDate(2031, 1, 2), QTime(23, 59))));
    task.Parameters = QStringLiteral("--fast \"two words\"");
    task.WorkingDirectory = QStringLiteral("/srv/it's here");
    task.Comment = QStringLiteral("line one\nline two; a=b");
    task.Triggers[0].ByWeekDay = true;
    task.Triggers[0].WeekOfMonth = 5;
    task.Triggers[0].MonthWeekDay = 7;
    // Bits 0 and 6 select January and July; week 5 reads as "Last" and weekday 7 as Sun, as the
    // schedule text below shows.
    task.Triggers[0].Months = 0x041;
    Scheduler->SaveTask(task);
    // A second scheduler on the same table shows that every field is read back from the written
    // lines, not kept in memory.
    TCronTaskScheduler other(Cron.Command(), Cron.StampFolder());
    other.Refresh();
    const auto read = other.FindTask(task.Name);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->Editable);
    for (const auto& [got, want] : {std::pair{read->ApplicationName, task.ApplicationName},
                                    {read->Parameters, task.Parameters},
                                    {read->WorkingDirectory, task.WorkingDirectory},
                                    {read->Creator, task.Creator},
                                    {read->Comment, task.Comment}})
        EXPECT_EQ(got, want);
    EXPECT_EQ(read->Triggers, task.Triggers);
    EXPECT_EQ(read->ScheduleText, QStringLiteral("At 23:59 on the Last Sun of Jan, Jul"));
    // Even with a two-line comment, the table holds exactly two lines: the comment line and the
    // schedule line.
    EXPECT_EQ(Table().count('\n'), 2);
}

// The line of each trigger type: its cron fields, and whether the shell conditions let today's run go.
TEST_F(CronTaskSchedulerTest, EachTriggerTypeHasItsLine) {
    const QDateTime start(QDate(2030, 3, 14), QTime(6, 5));
    struct TCase {
        TTaskTrigger Trigger;
        const char* Fields;
        const char* Guard;
    };
    auto make = [&](TTaskTriggerType type, auto change) {
        TTaskTrigger t = At(type, start);
        change(t);
        return t;
    };
    // Cron reads a bare "%" as a newline, so guards write "\%". The interval guard uses days since
    // the epoch modulo 3. Weekday bits 0 and 6 become "1,0". The weekly guard adds 3 to the epoch
    // day count, because day 0 was a Thursday, so that weeks start on Monday. Repeats run until
    // hour 23. The second Wednesday restricts days to 8-14 and tests ISO weekday 3.
    const TCase cases[] = {
        {At(TTaskTriggerType::OneTime, start), "5 6 14 3 *", "[ \"$(date +\\%Y)\" = 2030 ] || exit 0; "},
        {At(TTaskTriggerType::Daily, start), "5 6 * * *", ""},
        {make(TTaskTriggerType::Daily, [](TTaskTrigger& t) { t.DaysInterval = 3; }), "5 6 * * *",
         "[ $(( $(date +\\%s) / 86400 \\% 3 )) -eq 0 ] || exit 0; "},
        {make(TTaskTriggerType::Daily, [](TTaskTrigger& t) { t.Repeat = true; t.RepeatInterval = 15; }),
         "5-59/15 6-23 * * *", ""},
        {make(TTaskTriggerType::Daily,
              [](TTaskTrigger& t) { t.Repeat = true; t.RepeatInterval = 2; t.RepeatUnit = TTaskRepeatUnit::Hours; }),
         "5 6-23/2 * * *", ""},
        {make(TTaskTriggerType::Weekly, [](TTaskTrigger& t) { t.WeekDays = 0x41; t.WeeksInterval = 2; }),
         "5 6 * * 1,0", "[ $(( ($(date +\\%s) / 86400 + 3) / 7 \\% 2 )) -eq 1 ] || exit 0; "},
        {make(TTaskTriggerType::Monthly, [](TTaskTrigger& t) { t.MonthDay = 31; t.Months = 0x801; }), "5 6 31 1,12 *",
         ""},
        {make(TTaskTriggerType::Monthly,
              [](TTaskTrigger& t) { t.ByWeekDay = true; t.WeekOfMonth = 2; t.MonthWeekDay = 3; }),
         "5 6 8-14 * *", "[ \"$(date +\\%u)\" = 3 ] || exit 0; "},
        {At(TTaskTriggerType::AtStartup, start), "@reboot", ""},
    };
    for (const TCase& c : cases) {
        const TCronSchedule schedule = TCronSchedule::FromTrigger(c.Trigger);
        EXPECT_EQ(schedule.Fields(), QString::fromLatin1(c.Fields));
        EXPECT_EQ(schedule.GuardText(), QString::fromLatin1(c.Guard)) << c.Fields;
        // Each case is saved under the same name "t", so it replaces the previous one. Its line
        // must hold the fields, the guard, then a touch command.
        Scheduler->SaveTask(Task(QStringLiteral("t"), c.Trigger));
        EXPECT_TRUE(Table().contains("\n" + QByteArray(c.Fields) + " " + QByteArray(c.Guard) +
                                     "touch '"))
            << Table().toStdString();
    }
    // Types the scheduler does not offer are refused with an exception and leave the table
    // untouched.
    for (TTaskTriggerType type : {TTaskTriggerType::AtLogon, TTaskTriggerType::OnIdle,
                                  TTaskTriggerType::OnSessionConnect, TTaskTriggerType::OnWorkstationUnlock}) {
        EXPECT_FALSE(Scheduler->TriggerTypes().contains(type));
        const QByteArray before = Table();
        EXPECT_THROW(Scheduler->SaveTask(Task(QStringLiteral("t"), At(type, start))), Exception);
        EXPECT_EQ(Table(), before);
    }
}

TEST(CronScheduleTest, NextRunIsComputedFromTheSchedule) {
    // Times start at 06:05:30, so any 06:05 schedule for today has already passed.
    const QDateTime after(QDate(2030, 3, 14), QTime(6, 5, 30)); // a Thursday
    struct TCase {
        const char* Fields;
        QDateTime Next;
    };
    // Every-five-minutes gives 06:10. 06:05 daily moves to the next day. Monday is the 18th.
    // Jan-Mar day 1 has passed for this year. "20 * 5" hits Friday the 15th before the 20th. 30
    // February never comes and gives an invalid time, as does @reboot.
    const TCase cases[] = {
        {"*/5 * * * *", QDateTime(QDate(2030, 3, 14), QTime(6, 10))},
        {"5 6 * * *", QDateTime(QDate(2030, 3, 15), QTime(6, 5))},
        {"0 3 * * mon", QDateTime(QDate(2030, 3, 18), QTime(3, 0))},
        {"0 0 1 jan-mar *", QDateTime(QDate(2031, 1, 1), QTime(0, 0))},
        {"30 12 31 * *", QDateTime(QDate(2030, 3, 31), QTime(12, 30))},
        // Both day fields restricted: either one starts the line.
        {"0 9 20 * 5", QDateTime(QDate(2030, 3, 15), QTime(9, 0))},
        {"0 0 30 2 *", QDateTime()},
        {"@hourly", QDateTime(QDate(2030, 3, 14), QTime(7, 0))},
        {"@reboot", QDateTime()},
    };
    for (const TCase& c : cases) {
        const auto schedule = TCronSchedule::Parse(QString::fromLatin1(c.Fields));
        ASSERT_TRUE(schedule.has_value()) << c.Fields;
        EXPECT_EQ(schedule->NextRun(after), c.Next) << c.Fields;
    }
    // Refused inputs: a minute out of range, only four fields, non-numeric fields, a descending
    // range, and an unknown macro.
    for (const char* bad : {"61 * * * *", "* * * *", "a b c d e", "5-1 * * * *", "@sometimes"})
        EXPECT_FALSE(TCronSchedule::Parse(QString::fromLatin1(bad)).has_value()) << bad;

    // Conditions beyond cron's fields.
    auto next = [&](TTaskTrigger t) { return TCronSchedule::FromTrigger(t).NextRun(after); };
    // Cron fields alone would match again next year; the year condition makes a passed one-time
    // task give no next run.
    TTaskTrigger t = At(TTaskTriggerType::OneTime, QDateTime(QDate(2030, 3, 14), QTime(6, 0)));
    EXPECT_FALSE(next(t).isValid()); // gone, and not again next year
    t.Start = QDateTime(QDate(2031, 2, 1), QTime(8, 0));
    EXPECT_EQ(next(t), t.Start);
    // Every third day from the 13th skips the 14th and 15th, giving the 16th.
    t = At(TTaskTriggerType::Daily, QDateTime(QDate(2030, 3, 13), QTime(6, 0)));
    t.DaysInterval = 3;
    EXPECT_EQ(next(t), QDateTime(QDate(2030, 3, 16), QTime(6, 0)));
    // From Thursday the 14th, Mondays every second week skip the 18th and give the 25th.
    t = At(TTaskTriggerType::Weekly, QDateTime(QDate(2030, 3, 14), QTime(6, 0)));
    t.WeekDays = 0x01; // Monday
    t.WeeksInterval = 2;
    EXPECT_EQ(next(t), QDateTime(QDate(2030, 3, 25), QTime(6, 0)));
    t = At(TTaskTriggerType::Monthly, QDateTime(QDate(2030, 3, 1), QTime(6, 0)));
    t.ByWeekDay = true;
    t.WeekOfMonth = 5;
    t.MonthWeekDay = 5; // the last Friday
    // The last Friday of March 2030 is the 29th. With April only (bit 3), the fourth Friday is the
    // 26th.
    EXPECT_EQ(next(t), QDateTime(QDate(2030, 3, 29), QTime(6, 0)));
    t.WeekOfMonth = 4; // the fourth Friday
    t.Months = 0x008;  // April
    EXPECT_EQ(next(t), QDateTime(QDate(2030, 4, 26), QTime(6, 0)));
}

// The line as cron runs it: quoted paths with blanks, quotes, "$" and "%" run the intended program and
// nothing else, in the working folder; the conditions stop a run on another day.
TEST_F(CronTaskSchedulerTest, TheLineRunsTheIntendedProgramInItsFolder) {
    // The folder name holds an apostrophe, "$HOME", backticks, a percent and double quotes. Any
    // quoting slip would expand or split them, and pwd would then differ.
    const QString folder = Folder.File(QStringLiteral("it's a $HOME `id` 100% \"dir\""));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString output = Folder.File(QStringLiteral("out.txt"));
    // "$1" in the program name would expand if left unquoted.
    const QString program = QDir(folder).filePath(QStringLiteral("job $1.sh"));
    // The script writes its working folder, then each argument in brackets, so the output shows
    // both the folder and the word splitting.
    WriteScript(program, "#!/bin/sh\npwd > '" + output.toUtf8() + "'\nfor a in \"$@\"; do echo \"[$a]\" >> '" +
                             output.toUtf8() + "'; done\n");
    TScheduledTask task = Task(QStringLiteral("run me"), At(TTaskTriggerType::OneTime, QDateTime::currentDateTime()));
    task.ApplicationName = program;
    task.WorkingDirectory = folder;
    // "a b" must stay one argument, while "c$d" and "5%" must stay literal.
    task.Parameters = QStringLiteral("\"a b\" c$d 5%");
    Scheduler->SaveTask(task);
    const QByteArray expected = folder.toUtf8() + "\n[a b]\n[c$d]\n[5%]\n";

    // What cron runs: the command after the fields, with "\%" turned back into "%".
    const QList<QByteArray> lines = Table().split('\n');
    // With an empty table the task sits at index 0 (comment) and index 1 (schedule). The command
    // follows the weekday field's " * ".
    QByteArray command = lines[1].mid(lines[1].indexOf(" * ") + 3);
    // Once every "\%" is removed no "%" may remain, because cron would otherwise cut the command
    // there.
    EXPECT_FALSE(command.replace("\\%", "").contains('%'));
    command = lines[1].mid(lines[1].indexOf(" * ") + 3).replace("\\%", "%");
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(command)});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(ReadAll(output), expected);

    // Run now starts it in the background; the run is remembered.
    QFile::remove(output);
    // RunTask returns while the job still runs; the loop polls for up to 500 × 10 ms, which is 5
    // s.
    Scheduler->RunTask(task.Name);
    for (int i = 0; i < 500 && ReadAll(output) != expected; ++i)
        QThread::msleep(10);
    EXPECT_EQ(ReadAll(output), expected);
    Scheduler->Refresh();
    EXPECT_TRUE(Scheduler->FindTask(task.Name)->MostRecentRunTime.isValid());

    // A one-time task of another year does not run.
    QFile::remove(output);
    // The day and time fields match a year ago's date, but the year guard exits with status 0
    // before the program starts.
    task.Triggers = {At(TTaskTriggerType::OneTime, QDateTime::currentDateTime().addYears(-1))};
    Scheduler->SaveTask(task);
    const QByteArray line = Table().split('\n')[1];
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QString::fromUtf8(line.mid(line.indexOf(" * ") + 3).replace("\\%", "%"))});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(CronTaskSchedulerTest, ATableThatCannotBeWrittenStaysAsItWasAndSaysWhy) {
    Scheduler->Refresh();
    // With no crontab yet, Refresh yields an empty list instead of an error.
    EXPECT_TRUE(Scheduler->Tasks().isEmpty()); // no crontab yet
    SetTable(kUserTable);
    // From here the fake's install step fails, and its message is appended to the scheduler's
    // prefix.
    Cron.Refuse(true);
    const TScheduledTask task = Task(QStringLiteral("x"), At(TTaskTriggerType::Daily, QDateTime::currentDateTime()));
    try {
        Scheduler->SaveTask(task);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot write the crontab: crontab: installing new crontab failed: Permission denied"));
    }
    EXPECT_EQ(Table(), kUserTable);
    // Deleting needs the same write, so it throws too and the table stays as it was.
    EXPECT_THROW(Scheduler->DeleteTask(QStringLiteral("/usr/bin/backup --all")), Exception);
    EXPECT_EQ(Table(), kUserTable);

    // A command path that does not exist makes Refresh throw a "Cannot run" error.
    TCronTaskScheduler missing(Folder.File(QStringLiteral("no-such-crontab")));
    try {
        missing.Refresh();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot run \""))) << e.Message().toStdString();
    }
}
