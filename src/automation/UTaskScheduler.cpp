#include "automation/UTaskScheduler.h"

#include "automation/UCronTaskScheduler.h"
#include "automation/UWinTaskScheduler.h"

#include <QLocale>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace {
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString AtTime(const QDateTime& start) {
    return QStringLiteral("At ") + start.time().toString(QStringLiteral("HH:mm"));
}
} // namespace

QString TTaskTrigger::TypeText(TTaskTriggerType type) {
    switch (type) {
    case TTaskTriggerType::OneTime: return QStringLiteral("One time only");
    case TTaskTriggerType::Daily: return QStringLiteral("Daily");
    case TTaskTriggerType::Weekly: return QStringLiteral("Weekly");
    case TTaskTriggerType::Monthly: return QStringLiteral("Monthly");
    case TTaskTriggerType::AtStartup: return QStringLiteral("Wen my computer starts");
    case TTaskTriggerType::AtLogon: return QStringLiteral("When I log on");
    case TTaskTriggerType::OnIdle: return QStringLiteral("Wnen Idle");
    case TTaskTriggerType::OnSessionConnect: return QStringLiteral("On connection to user session");
    case TTaskTriggerType::OnSessionDisconnect: return QStringLiteral("On disconnect from user session");
    case TTaskTriggerType::OnWorkstationLock: return QStringLiteral("On workstation lock");
    case TTaskTriggerType::OnWorkstationUnlock: return QStringLiteral("On workstation unlock");
    }
    return {};
}

QList<TTaskTriggerType> TTaskTrigger::AllTypes() {
    return {TTaskTriggerType::OneTime,          TTaskTriggerType::Daily,
            TTaskTriggerType::Weekly,           TTaskTriggerType::Monthly,
            TTaskTriggerType::AtStartup,        TTaskTriggerType::AtLogon,
            TTaskTriggerType::OnIdle,           TTaskTriggerType::OnSessionConnect,
            TTaskTriggerType::OnSessionDisconnect, TTaskTriggerType::OnWorkstationLock,
            TTaskTriggerType::OnWorkstationUnlock};
}

QString TTaskTrigger::WeekOfMonthText(int weekOfMonth) {
    static const char* const names[] = {"First", "Second", "Third", "Forth", "Last"};
    return weekOfMonth >= 1 && weekOfMonth <= 5 ? QString::fromLatin1(names[weekOfMonth - 1]) : QString();
}

QString TTaskTrigger::Describe() const {
    const auto days = [](int mask) {
        QStringList names;
        for (int i = 0; i < 7; ++i)
            if (mask & (1 << i))
                names << QString::fromLatin1(kDayNames[i]);
        return names.join(QStringLiteral(", "));
    };
    switch (Type) {
    case TTaskTriggerType::OneTime:
        return AtTime(Start) + QStringLiteral(" on ") + Start.date().toString(QStringLiteral("yyyy-MM-dd"));
    case TTaskTriggerType::Daily: {
        QString text = AtTime(Start) + (DaysInterval <= 1 ? QStringLiteral(" every day")
                                                           : QStringLiteral(" every %1 days").arg(DaysInterval));
        if (Repeat)
            text += QStringLiteral(", every %1 %2").arg(RepeatInterval).arg(
                RepeatUnit == TTaskRepeatUnit::Minutes ? QStringLiteral("minute(s)") : QStringLiteral("hour(s)"));
        return text;
    }
    case TTaskTriggerType::Weekly:
        return AtTime(Start) +
               (WeeksInterval <= 1 ? QStringLiteral(" every ") : QStringLiteral(" every %1 weeks on ").arg(WeeksInterval)) +
               days(WeekDays);
    case TTaskTriggerType::Monthly: {
        QStringList months;
        for (int i = 0; i < 12; ++i)
            if (Months & (1 << i))
                months << QString::fromLatin1(kMonthNames[i]);
        const QString in = Months == 0xFFF ? QStringLiteral("every month") : months.join(QStringLiteral(", "));
        if (ByWeekDay)
            return AtTime(Start) + QStringLiteral(" on the ") + WeekOfMonthText(WeekOfMonth) + QLatin1Char(' ') +
                   days(1 << (MonthWeekDay - 1)) + QStringLiteral(" of ") + in;
        return AtTime(Start) + QStringLiteral(" on day %1 of ").arg(MonthDay) + in;
    }
    default:
        return TypeText(Type);
    }
}

std::optional<TScheduledTask> TTaskScheduler::FindTask(const QString& name) const {
    for (const TScheduledTask& task : Tasks())
        if (task.Name == name)
            return task;
    return std::nullopt;
}

QString TTaskScheduler::CurrentUser() const {
#ifndef Q_OS_WIN
    // The crontab belongs to the effective user, whatever the environment says.
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user;
}

std::unique_ptr<TTaskScheduler> TTaskScheduler::CreateNative() {
#ifdef Q_OS_WIN
    return std::make_unique<TWinTaskScheduler>();
#else
    return std::make_unique<TCronTaskScheduler>();
#endif
}
