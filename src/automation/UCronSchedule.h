#pragma once

#include "automation/UTaskScheduler.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The schedule of one crontab line: its five time fields (or "@reboot"), and the day conditions a
// trigger needs beyond what cron can say (a year, every n days or weeks, a week day of a week of the
// month), which the line checks in the shell before it runs its command.
class TCronSchedule {
public:
    // Reads the time fields of a crontab line: five fields with numbers, names ("mon", "jan"), "*",
    // ranges, lists and steps, or one of "@reboot", "@yearly", "@annually", "@monthly", "@weekly",
    // "@daily", "@midnight", "@hourly". Nothing when the text is not such a schedule.
    static std::optional<TCronSchedule> Parse(const QString& fields);
    // The schedule that starts `trigger`. Raises `Exception` for a trigger type cron cannot keep.
    static TCronSchedule FromTrigger(const TTaskTrigger& trigger);

    // The time fields as the crontab line writes them ("30 6 * * 1,3", "@reboot").
    const QString& Fields() const { return FFields; }
    // The shell commands that end the run quietly on a day the trigger does not start on, each ended by
    // "; " ("[ "$(date +\%Y)" = 2027 ] || exit 0; "); empty when cron's fields say it all. Percent
    // signs are escaped for cron.
    QString GuardText() const;
    bool AtReboot() const { return FReboot; }

    // The first start after `after` (to the minute) within the next five years; invalid for "@reboot"
    // or a schedule that never starts again.
    QDateTime NextRun(const QDateTime& after) const;

private:
    bool Matches(const QDateTime& at) const;

    QString FFields;
    bool FReboot = false;
    quint64 FMinutes = 0;
    quint32 FHours = 0;
    quint32 FDays = 0;   // bits 1..31
    quint32 FMonths = 0; // bits 1..12
    quint32 FWeekDays = 0; // bits 0..6, Sunday is 0
    bool FDaysRestricted = false;
    bool FWeekDaysRestricted = false;
    // Day conditions of the shell guard.
    int FYear = 0;
    int FDayModulo = 0;
    int FDayRemainder = 0;
    int FWeekModulo = 0;
    int FWeekRemainder = 0;
    int FIsoWeekDay = 0;
    bool FLastWeekOfMonth = false;
};
