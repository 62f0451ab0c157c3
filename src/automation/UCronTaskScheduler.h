#pragma once

#include "automation/UTaskScheduler.h"

#include <QByteArray>
#include <QList>

// The scheduled tasks of the user's crontab, read and written through the `crontab` command ("-l" to
// read, "-" to write from standard input), so cron picks every change up at once.
//
// A task this program writes is two lines: a comment line that starts with "#Brindlewick-task " and
// holds the task's name and the fields cron cannot keep (program, parameters, working folder, creator,
// comments, the trigger), and the crontab line that runs it. Every other line is the user's: it is
// written back byte for byte, and a line with a schedule is listed as a task named by its command,
// which can be run and deleted but not edited.
//
// Every change reads the table afresh, changes the one entry, checks that everything else is what was
// read, writes it back and reads it again; a failure leaves the crontab as it was and raises
// `Exception` with the reason.
class TCronTaskScheduler : public TTaskScheduler {
public:
    // `crontabCommand` is the program that reads and writes the table (tests give a private one);
    // `stampFolder` keeps one file per task whose time is the task's most recent run (the data
    // folder's "tasks" when empty).
    explicit TCronTaskScheduler(QString crontabCommand = QStringLiteral("crontab"), QString stampFolder = {});

    void Refresh() override;
    QList<TScheduledTask> Tasks() const override;
    QString ComputerName() const override;
    // Cron has no log-on, idle, session or lock triggers.
    QList<TTaskTriggerType> TriggerTypes() const override;
    bool HasAccounts() const override { return false; }
    // The crontab command cannot be started, or no cron daemon runs (a process named "cron", "crond"
    // or "cronie" under `ProcessFolder`; on a system without that folder nothing is said).
    QString CannotRunReason() const override;

    // Where the running processes are listed, one folder per process with its name in "comm" (tests
    // give a folder of their own).
    QString ProcessFolder = QStringLiteral("/proc");

    // Raises for a task with more than one trigger, a trigger cron cannot keep, a line break in a value,
    // or a name that is taken by a line the program did not write.
    void SaveTask(const TScheduledTask& task) override;
    void DeleteTask(const QString& name) override;
    // Starts the task's command in the background with `/bin/sh`, in its working folder (the home folder
    // for a line the program did not write), without waiting for it.
    void RunTask(const QString& name) override;

    // The crontab line's command for `task`: the trigger's day conditions, the run stamp, a change to the
    // working folder, and the program with its parameters, every value quoted for the shell so that
    // blanks, quotes, "$" and "%" are kept as they are; then the program's exit code into the run's
    // result file, which the task list shows as the task's last result.
    QString CommandLine(const TScheduledTask& task) const;
    // `value` in single quotes for the shell, written without a "%" so that cron leaves it alone.
    static QString ShellQuote(const QString& value);

private:
    // One piece of the table: a line of the user's, or the two lines of a task of this program.
    struct TEntry {
        QList<QByteArray> Lines;
        bool IsTask = false;
        bool Ours = false;
        TScheduledTask Task;
        // What run now starts with /bin/sh.
        QString RunCommand;
    };

    QByteArray ReadTable() const;
    void WriteTable(const QByteArray& table) const;
    QList<TEntry> ParseTable(const QByteArray& table) const;
    static QByteArray JoinTable(const QList<TEntry>& entries, bool finalNewline);
    // The lines of `table` outside the entry named `name`: what a change of that entry must keep.
    QList<QByteArray> LinesOutside(const QByteArray& table, const QString& name) const;
    // Writes `entries` after checking that only the entry named `name` differs from `before`.
    void Commit(const QByteArray& before, const QList<TEntry>& entries, const QString& name) const;
    QString StampFile(const QString& name) const;
    // The file that keeps the exit code of the task's last run, beside its stamp.
    QString ResultFile(const QString& name) const;
    QString RunCommandBody(const TScheduledTask& task) const;

    QString FCrontab;
    QString FStampFolder;
    QList<TEntry> FEntries;
};
