/*
 * Turns crontab time fields into bit sets, finds when they next start, and builds such fields from
 * a task trigger. Parse expands an "@" keyword, splits five fields, and FieldBits turns each field
 * into one bit per allowed value. FromTrigger writes the fields a trigger needs and parses them
 * back. It then adds the day conditions cron cannot express: a year, every n days or weeks, or a
 * week day in a week of the month. GuardText renders those conditions as shell tests for the
 * crontab line, and Matches applies the same tests, so NextRun agrees with what cron plus the
 * guard will do.
 */
#include "automation/UCronSchedule.h"

#include "core/UExceptions.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// The index is the cron week day number: "sun" is 0, "sat" is 6.
const QStringList kDayNames = {QStringLiteral("sun"), QStringLiteral("mon"), QStringLiteral("tue"),
                               QStringLiteral("wed"), QStringLiteral("thu"), QStringLiteral("fri"),
                               QStringLiteral("sat")};
// The index plus one is the month number, so Parse passes a name base of 1: "jan" is 1, "dec" is
// 12.
const QStringList kMonthNames = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                 QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                 QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                 QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};

// One value of a field: a number, or a name of `names` whose index plus `nameBase` is the value.
std::optional<int> Value(const QString& text, const QStringList& names, int nameBase) {
    bool ok = false;
    // A number is tried first, so "3" and "wed" both give 3 for week days. Names are matched
    // lower-cased, so "MON" also works.
    const int number = text.toInt(&ok);
    if (ok)
        return number;
    const qsizetype at = names.indexOf(text.toLower());
    if (at >= 0)
        return int(at) + nameBase;
    return std::nullopt;
}

// The values of one field as bits; nothing when the field is not valid.
std::optional<quint64> FieldBits(const QString& field, int low, int high, const QStringList& names = {},
                                 int nameBase = 0) {
    // Bit v set means value v is allowed; a quint64 holds all 60 minutes. Each comma item adds its
    // bits, so "1-5,10" gives 1 to 5 and 10.
    quint64 bits = 0;
    for (const QString& item : field.split(QLatin1Char(','))) {
        QString range = item;
        int step = 1;
        // An item may end in "/step". A step that is not a number or is below 1 makes the whole
        // field invalid.
        const qsizetype slash = item.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            bool ok = false;
            step = item.mid(slash + 1).toInt(&ok);
            if (!ok || step < 1)
                return std::nullopt;
            range = item.left(slash);
        }
        int from = low;
        int to = high;
        if (range != QStringLiteral("*")) {
            const qsizetype dash = range.indexOf(QLatin1Char('-'));
            const auto first = Value(dash >= 0 ? range.left(dash) : range, names, nameBase);
            if (!first)
                return std::nullopt;
            from = *first;
            if (dash >= 0) {
                const auto last = Value(range.mid(dash + 1), names, nameBase);
                if (!last)
                    return std::nullopt;
                to = *last;
            } else {
                // A single value with a step runs to the top of the range: "5/20" for minutes
                // gives 5, 25 and 45. Without a step it is just that value.
                to = slash >= 0 ? high : from;
            }
        }
        // A value outside low..high, or a backwards range such as "10-5", rejects the whole field.
        if (from < low || to > high || from > to)
            return std::nullopt;
        for (int v = from; v <= to; v += step)
            bits |= quint64(1) << v;
    }
    return bits;
}

// Whole days counted from UTC epoch seconds, the same count the guard takes from date's seconds
// divided by 86400.
qint64 EpochDay(const QDateTime& at) { return at.toSecsSinceEpoch() / 86400; }

// Turns a mask with bit iso-1 for ISO day iso (1 Monday to 7 Sunday) into cron numbers, where
// Sunday becomes 0. A mask with Monday and Sunday gives "1,0".
QString WeekDaysField(int isoMask) {
    QStringList days;
    for (int iso = 1; iso <= 7; ++iso)
        if (isoMask & (1 << (iso - 1)))
            days << QString::number(iso % 7);
    return days.join(QLatin1Char(','));
}

// Bit m-1 stands for month m. All twelve bits give "*"; otherwise the result is a list such as
// "1,4,7,10".
QString MonthsField(int mask) {
    if ((mask & 0xFFF) == 0xFFF)
        return QStringLiteral("*");
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        if (mask & (1 << (m - 1)))
            months << QString::number(m);
    return months.join(QLatin1Char(','));
}
} // namespace

std::optional<TCronSchedule> TCronSchedule::Parse(const QString& fieldsText) {
    // Each keyword stands for five fields. "@reboot" has no fields and is handled before this
    // expansion.
    static const QList<std::pair<QString, QString>> keywords = {
        {QStringLiteral("@yearly"), QStringLiteral("0 0 1 1 *")},  {QStringLiteral("@annually"), QStringLiteral("0 0 1 1 *")},
        {QStringLiteral("@monthly"), QStringLiteral("0 0 1 * *")}, {QStringLiteral("@weekly"), QStringLiteral("0 0 * * 0")},
        {QStringLiteral("@daily"), QStringLiteral("0 0 * * *")},   {QStringLiteral("@midnight"), QStringLiteral("0 0 * * *")},
        {QStringLiteral("@hourly"), QStringLiteral("0 * * * *")}};
    const QString text = fieldsText.trimmed();
    // "@reboot" leaves every time bit at 0, and NextRun returns an invalid time for it.
    if (text == QStringLiteral("@reboot")) {
        TCronSchedule schedule;
        schedule.FFields = text;
        schedule.FReboot = true;
        return schedule;
    }
    // Text that is not a keyword stays as written. FFields keeps the original text, such as
    // "@daily", not its expansion.
    QString expanded = text;
    for (const auto& [keyword, fields] : keywords)
        if (text == keyword)
            expanded = fields;
    // Fields are separated by any run of spaces or tabs; anything but exactly five fields is
    // rejected.
    const QStringList parts = expanded.split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts);
    if (parts.size() != 5)
        return std::nullopt;
    const auto minutes = FieldBits(parts[0], 0, 59);
    const auto hours = FieldBits(parts[1], 0, 23);
    const auto days = FieldBits(parts[2], 1, 31);
    const auto months = FieldBits(parts[3], 1, 12, kMonthNames, 1);
    // Week days accept 0 to 7 so that 7 can be folded into Sunday below.
    const auto weekDays = FieldBits(parts[4], 0, 7, kDayNames, 0);
    if (!minutes || !hours || !days || !months || !weekDays)
        return std::nullopt;
    TCronSchedule schedule;
    schedule.FFields = text;
    schedule.FMinutes = *minutes;
    schedule.FHours = quint32(*hours);
    schedule.FDays = quint32(*days);
    schedule.FMonths = quint32(*months);
    // 7 is Sunday as well as 0.
    schedule.FWeekDays = quint32((*weekDays & 0x7F) | ((*weekDays >> 7) & 1));
    schedule.FDaysRestricted = !parts[2].startsWith(QLatin1Char('*'));
    schedule.FWeekDaysRestricted = !parts[4].startsWith(QLatin1Char('*'));
    return schedule;
}

TCronSchedule TCronSchedule::FromTrigger(const TTaskTrigger& trigger) {
    // The start's hour and minute are the time of day of the line; the repeating daily forms use
    // them as the first run.
    const int minute = trigger.Start.time().minute();
    const int hour = trigger.Start.time().hour();
    const QString at = QStringLiteral("%1 %2 ").arg(minute).arg(hour);
    QString fields;
    switch (trigger.Type) {
    case TTaskTriggerType::OneTime:
        // A one-time start would fire every year on that day, so the guard added below checks the
        // year.
        fields = at + QStringLiteral("%1 %2 *").arg(trigger.Start.date().day()).arg(trigger.Start.date().month());
        break;
    case TTaskTriggerType::Daily:
        // Repeats every n minutes from the start hour to 23:59, from the start minute modulo n. A
        // start of 9:40 with n = 15 gives "10-59/15 9-23 * * *", which is minutes 10, 25, 40 and
        // 55 of hours 9 to 23. Any other repeat unit steps the hour field from the start hour, at
        // the start minute.
        if (trigger.Repeat && trigger.RepeatUnit == TTaskRepeatUnit::Minutes)
            fields = QStringLiteral("%1-59/%2 %3-23 * * *")
                         .arg(minute % trigger.RepeatInterval)
                         .arg(trigger.RepeatInterval)
                         .arg(hour);
        else if (trigger.Repeat)
            fields = QStringLiteral("%1 %2-23/%3 * * *").arg(minute).arg(hour).arg(trigger.RepeatInterval);
        else
            fields = at + QStringLiteral("* * *");
        break;
    case TTaskTriggerType::Weekly:
        // Only the low seven bits are days, and an empty set is refused because cron has no empty
        // list.
        if ((trigger.WeekDays & 0x7F) == 0)
            throw Exception(QStringLiteral("Please choose at least one day of the week."));
        // The day of month stays "*", so only the week day field restricts the day.
        fields = at + QStringLiteral("* * ") + WeekDaysField(trigger.WeekDays);
        break;
    case TTaskTriggerType::Monthly:
        if ((trigger.Months & 0xFFF) == 0)
            throw Exception(QStringLiteral("Please choose at least one month."));
        if (trigger.ByWeekDay) {
            // Week w of the month is days 7w-6 to 7w, so week 2 is 8-14. Week 5 means the last
            // week and takes 22-31, narrowed by the guard. The week day stays "*" in the fields
            // and is also checked by the guard.
            const int week = std::clamp(trigger.WeekOfMonth, 1, 5);
            const QString days = week == 5 ? QStringLiteral("22-31")
                                           : QStringLiteral("%1-%2").arg(week * 7 - 6).arg(week * 7);
            fields = at + days + QLatin1Char(' ') + MonthsField(trigger.Months) + QStringLiteral(" *");
        } else {
            // By date: a single day of the month in the chosen months.
            fields = at + QString::number(trigger.MonthDay) + QLatin1Char(' ') + MonthsField(trigger.Months) +
                     QStringLiteral(" *");
        }
        break;
    case TTaskTriggerType::AtStartup:
        fields = QStringLiteral("@reboot");
        break;
    default:
        // Only the five types above can be written as cron fields.
        throw Exception(QStringLiteral("The trigger \"%1\" can not be kept in a crontab.")
                            .arg(TTaskTrigger::TypeText(trigger.Type)));
    }
    // The built fields go through Parse, so their bit sets come from the same code as foreign
    // lines. The conditions below are kept only for GuardText and Matches.
    TCronSchedule schedule = *Parse(fields);
    // The start, at whole minutes, anchors the day and week counters.
    const QDateTime start(trigger.Start.date(), QTime(hour, minute));
    switch (trigger.Type) {
    case TTaskTriggerType::OneTime:
        schedule.FYear = trigger.Start.date().year();
        break;
    case TTaskTriggerType::Daily:
        // Every n days: a run day leaves the same remainder of its epoch day as the start. With n
        // = 3 and a start on epoch day 19000, the remainder is 1, so days 19003, 19006 and so on
        // run.
        if (trigger.DaysInterval > 1) {
            schedule.FDayModulo = trigger.DaysInterval;
            schedule.FDayRemainder = int(EpochDay(start) % trigger.DaysInterval);
        }
        break;
    case TTaskTriggerType::Weekly:
        if (trigger.WeeksInterval > 1) {
            schedule.FWeekModulo = trigger.WeeksInterval;
            // The epoch began on a Thursday, so (day + 3) / 7 counts weeks that change on Mondays.
            // The start week's remainder selects every n-th week.
            schedule.FWeekRemainder = int(((EpochDay(start) + 3) / 7) % trigger.WeeksInterval);
        }
        break;
    case TTaskTriggerType::Monthly:
        if (trigger.ByWeekDay) {
            // An ISO week day from 1 to 7, the same numbering date's "%u" prints.
            schedule.FIsoWeekDay = std::clamp(trigger.MonthWeekDay, 1, 7);
            // A week of 5 or more means the last seven days of the month, whatever its length.
            schedule.FLastWeekOfMonth = trigger.WeekOfMonth >= 5;
        }
        break;
    default:
        break;
    }
    return schedule;
}

QString TCronSchedule::GuardText() const {
    // Percent signs end a crontab command unless escaped; the backslash is removed by cron.
    QString text;
    // Each condition ends the command with exit 0 when it fails, so a run on a non-start day ends
    // quietly. The conditions are the same ones Matches checks.
    if (FYear)
        text += QStringLiteral("[ \"$(date +\\%Y)\" = %1 ] || exit 0; ").arg(FYear);
    if (FDayModulo)
        text += QStringLiteral("[ $(( $(date +\\%s) / 86400 \\% %1 )) -eq %2 ] || exit 0; ")
                    .arg(FDayModulo)
                    .arg(FDayRemainder);
    if (FWeekModulo)
        text += QStringLiteral("[ $(( ($(date +\\%s) / 86400 + 3) / 7 \\% %1 )) -eq %2 ] || exit 0; ")
                    .arg(FWeekModulo)
                    .arg(FWeekRemainder);
    if (FIsoWeekDay)
        text += QStringLiteral("[ \"$(date +\\%u)\" = %1 ] || exit 0; ").arg(FIsoWeekDay);
    // If the date seven days later is in the first seven days of a month, today is in the last
    // seven days of this month.
    if (FLastWeekOfMonth)
        text += QStringLiteral("[ \"$(date -d '+7 days' +\\%d)\" -le 7 ] || exit 0; ");
    return text;
}

// Checks the month first, then the two day fields, then the guard conditions in GuardText's order.
// Hour and minute are not checked here, because NextRun only offers times whose bits are set.
bool TCronSchedule::Matches(const QDateTime& at) const {
    const QDate date = at.date();
    if (!(FMonths & (1u << date.month())))
        return false;
    const bool dayOk = FDays & (1u << date.day());
    // dayOfWeek() gives 7 for Sunday, and % 7 maps it to bit 0.
    const bool weekDayOk = FWeekDays & (1u << (date.dayOfWeek() % 7));
    // Cron starts a line when either day field matches if both are restricted.
    if (FDaysRestricted && FWeekDaysRestricted ? !(dayOk || weekDayOk) : !(dayOk && weekDayOk))
        return false;
    if (FYear && date.year() != FYear)
        return false;
    if (FDayModulo && EpochDay(at) % FDayModulo != FDayRemainder)
        return false;
    if (FWeekModulo && ((EpochDay(at) + 3) / 7) % FWeekModulo != FWeekRemainder)
        return false;
    if (FIsoWeekDay && date.dayOfWeek() != FIsoWeekDay)
        return false;
    if (FLastWeekOfMonth && date.addDays(7).day() > 7)
        return false;
    return true;
}

// Walks forward by day, then through the set hour and minute bits, and returns the first minute
// after `after` that Matches accepts. A schedule that never matches costs the full scan of 1831
// days.
QDateTime TCronSchedule::NextRun(const QDateTime& after) const {
    if (FReboot || !FMinutes)
        return {};
    // Seconds are dropped, and `at <= from` below skips the current minute, so 9:30:45 gives 9:31
    // at the earliest.
    const QDateTime from(after.date(), QTime(after.time().hour(), after.time().minute()));
    // 5 * 366 days cover five years even with leap years.
    for (int dayOffset = 0; dayOffset <= 5 * 366; ++dayOffset) {
        const QDate date = from.date().addDays(dayOffset);
        for (int hour = 0; hour < 24; ++hour) {
            if (!(FHours & (1u << hour)))
                continue;
            for (int minute = 0; minute < 60; ++minute) {
                if (!(FMinutes & (quint64(1) << minute)))
                    continue;
                const QDateTime at(date, QTime(hour, minute));
                if (at <= from)
                    continue;
                if (Matches(at))
                    return at;
            }
        }
    }
    return {};
}
