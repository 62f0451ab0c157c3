#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// When a scheduled task starts. The order is the order the task wizard offers them in.
enum class TTaskTriggerType {
    OneTime,
    Daily,
    Weekly,
    Monthly,
    AtStartup,
    AtLogon,
    OnIdle,
    OnSessionConnect,
    OnSessionDisconnect,
    OnWorkstationLock,
    OnWorkstationUnlock,
};

// The unit of a daily trigger's repetition.
enum class TTaskRepeatUnit { Minutes, Hours };

// One trigger of a task. Only the fields of its `Type` count.
struct TTaskTrigger {
    TTaskTriggerType Type = TTaskTriggerType::OneTime;
    // Start date and time, local time, whole minutes.
    QDateTime Start;
    // Daily: every `DaysInterval` days (1 is every day, up to 7).
    int DaysInterval = 1;
    // Daily: repeated every `RepeatInterval` (1 to 60) `RepeatUnit` through the rest of the day when
    // `Repeat` is on.
    bool Repeat = false;
    int RepeatInterval = 5;
    TTaskRepeatUnit RepeatUnit = TTaskRepeatUnit::Minutes;
    // Weekly: every `WeeksInterval` weeks on the days of `WeekDays` (bit 0 Monday ... bit 6 Sunday).
    int WeeksInterval = 1;
    int WeekDays = 0;
    // Monthly: on `MonthDay` (1 to 31), or, with `ByWeekDay`, on the `WeekOfMonth`-th (1 to 4; 5 is
    // the last) `MonthWeekDay` (1 Monday ... 7 Sunday); in the months of `Months` (bit 0 January).
    bool ByWeekDay = false;
    int MonthDay = 1;
    int WeekOfMonth = 1;
    int MonthWeekDay = 1;
    int Months = 0xFFF;

    bool operator==(const TTaskTrigger&) const = default;

    // The texts of the trigger types, as the wizard shows them.
    static QString TypeText(TTaskTriggerType type);
    static QList<TTaskTriggerType> AllTypes();
    // "First", "Second", "Third", "Forth", "Last" for `WeekOfMonth` 1 to 5.
    static QString WeekOfMonthText(int weekOfMonth);
    // A short text of when the trigger starts, for the task list's "Schedule" column.
    QString Describe() const;
};

// A scheduled task as the program shows and edits it. The run times and the status are read from the
// scheduler and ignored when a task is saved.
struct TScheduledTask {
    QString Name;
    QString ApplicationName;
    QString Parameters;
    QString WorkingDirectory;
    QString Creator;
    QString Comment;
    // The account the task runs as; the password is only handed to the scheduler, never read back.
    QString AccountName;
    QString Password;
    bool RunWithHighestPrivileges = false;
    QList<TTaskTrigger> Triggers;

    // Read only. Invalid when the task has no such time.
    QDateTime NextRunTime;
    QDateTime MostRecentRunTime;
    QString Status;
    // The schedule as the scheduler words it (the trigger texts, or the crontab fields of a line the
    // program did not write).
    QString ScheduleText;
    // False for a task the program cannot edit faithfully (a crontab line it did not write): such a
    // task can be run and deleted, not saved.
    bool Editable = true;
};

// The operating system's task scheduler, as narrow as the task list and the task wizard need it.
// Tasks are addressed by name. Every operation raises `Exception` with the scheduler's reason when
// it fails.
class TTaskScheduler {
public:
    virtual ~TTaskScheduler() = default;

    // Reads the tasks again.
    virtual void Refresh() = 0;
    // The tasks as of the last `Refresh`.
    virtual QList<TScheduledTask> Tasks() const = 0;
    virtual std::optional<TScheduledTask> FindTask(const QString& name) const;
    virtual QString ComputerName() const = 0;
    // The account tasks run as by default.
    virtual QString CurrentUser() const;
    // The trigger types this scheduler can keep, in the wizard's order.
    virtual QList<TTaskTriggerType> TriggerTypes() const = 0;
    // Whether the scheduler has accounts with passwords and the highest-privileges flag.
    virtual bool HasAccounts() const = 0;
    // Why the tasks will not run on this computer (the service that starts them is missing or not
    // running), for the person to read above the list; empty when nothing is known against them.
    virtual QString CannotRunReason() const { return {}; }

    // Creates the task, or replaces the task of the same name.
    virtual void SaveTask(const TScheduledTask& task) = 0;
    virtual void DeleteTask(const QString& name) = 0;
    // Starts the task now, in the background.
    virtual void RunTask(const QString& name) = 0;

    // The scheduler of the platform the program runs on.
    static std::unique_ptr<TTaskScheduler> CreateNative();
};
