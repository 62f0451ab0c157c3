#include "parsing/UMsSqlDateText.h"

#include <QDateTime>
#include <QTimeZone>

namespace UMsSqlDateText {

namespace {

// The parts of a date, time or date-time text as SQL Server reads it under us_english.
struct TParts {
    bool HasDate = false;
    bool HasTime = false;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    QString Fraction; // the fraction's digits as written (milliseconds after ":" as three digits)
    QString Offset;   // "+hh:mm", "-hh:mm" or "Z"; empty without one
};

bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The run of digits at `i` (moved past it): its value and length; 0 digits when none.
qsizetype ReadDigits(const QString& t, qsizetype& i, int& value) {
    const qsizetype start = i;
    value = 0;
    while (i < t.size() && IsDigit(t.at(i)) && i - start < 9) {
        value = value * 10 + (t.at(i).unicode() - u'0');
        ++i;
    }
    // A run longer than any part of a date is no part of one.
    if (i < t.size() && IsDigit(t.at(i)))
        return 0;
    return i - start;
}

int FullYear(int year, qsizetype digits) {
    if (digits != 2)
        return year;
    return year <= 49 ? 2000 + year : 1900 + year;
}

QString Two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void SkipBlanks(const QString& t, qsizetype& i) {
    while (i < t.size() && t.at(i) == QLatin1Char(' '))
        ++i;
}

// The date at the start of `t`: numbers separated by "-", "/" or "." (year first when it has four
// digits, else month, day, year), or 8 (yyyymmdd) or 6 (yymmdd) digits without separators.
bool ReadDate(const QString& t, qsizetype& i, TParts& parts) {
    qsizetype at = i;
    int first = 0;
    const qsizetype firstDigits = ReadDigits(t, at, first);
    if (firstDigits == 0)
        return false;
    const bool ends = at == t.size() || t.at(at) == QLatin1Char(' ') || t.at(at) == QLatin1Char('T');
    if (ends && (firstDigits == 8 || firstDigits == 6)) {
        const int yearDigits = firstDigits == 8 ? 4 : 2;
        const QString number = t.mid(i, firstDigits);
        parts.Year = FullYear(number.left(yearDigits).toInt(), yearDigits);
        parts.Month = number.mid(yearDigits, 2).toInt();
        parts.Day = number.mid(yearDigits + 2, 2).toInt();
        parts.HasDate = true;
        i = at;
        return true;
    }
    if (at >= t.size())
        return false;
    const QChar separator = t.at(at);
    if (separator != QLatin1Char('-') && separator != QLatin1Char('/') && separator != QLatin1Char('.'))
        return false;
    ++at;
    int second = 0;
    const qsizetype secondDigits = ReadDigits(t, at, second);
    if (secondDigits < 1 || secondDigits > 2 || at >= t.size() || t.at(at) != separator)
        return false;
    ++at;
    int third = 0;
    const qsizetype thirdDigits = ReadDigits(t, at, third);
    if (firstDigits == 4 && (thirdDigits == 1 || thirdDigits == 2)) {
        parts.Year = first;
        parts.Month = second;
        parts.Day = third;
    } else if (firstDigits <= 2 && (thirdDigits == 2 || thirdDigits == 4)) {
        parts.Month = first;
        parts.Day = second;
        parts.Year = FullYear(third, thirdDigits);
    } else {
        return false;
    }
    parts.HasDate = true;
    i = at;
    return true;
}

// hh:mm[:ss[.f...|:mmm]] [AM|PM] [offset] at `i`.
bool ReadTime(const QString& t, qsizetype& i, TParts& parts) {
    qsizetype at = i;
    int hour = 0;
    const qsizetype hourDigits = ReadDigits(t, at, hour);
    if (hourDigits < 1 || hourDigits > 2 || at >= t.size() || t.at(at) != QLatin1Char(':'))
        return false;
    ++at;
    int minute = 0;
    const qsizetype minuteDigits = ReadDigits(t, at, minute);
    if (minuteDigits < 1 || minuteDigits > 2)
        return false;
    int second = 0;
    QString fraction;
    if (at < t.size() && t.at(at) == QLatin1Char(':')) {
        ++at;
        const qsizetype secondDigits = ReadDigits(t, at, second);
        if (secondDigits < 1 || secondDigits > 2)
            return false;
        if (at < t.size() && t.at(at) == QLatin1Char('.')) {
            const qsizetype start = ++at;
            while (at < t.size() && IsDigit(t.at(at)))
                ++at;
            if (at == start || at - start > 9)
                return false;
            fraction = t.mid(start, at - start);
        } else if (at < t.size() && t.at(at) == QLatin1Char(':')) {
            // After a colon the number counts milliseconds: "10:30:20:1" is one millisecond past.
            ++at;
            int milliseconds = 0;
            const qsizetype digits = ReadDigits(t, at, milliseconds);
            if (digits < 1 || digits > 3)
                return false;
            fraction = QStringLiteral("%1").arg(milliseconds, 3, 10, QLatin1Char('0'));
        }
    }
    qsizetype afterTime = at;
    SkipBlanks(t, at);
    if (at + 1 < t.size()) {
        const QString word = t.mid(at, 2).toUpper();
        const bool am = word == QLatin1String("AM");
        if (am || word == QLatin1String("PM")) {
            if (hour < 1 || hour > 12)
                return false;
            hour = am ? hour % 12 : hour % 12 + 12;
            at += 2;
            afterTime = at;
        }
    }
    at = afterTime;
    SkipBlanks(t, at);
    if (at < t.size() && (t.at(at) == QLatin1Char('Z') || t.at(at) == QLatin1Char('z'))) {
        parts.Offset = QStringLiteral("Z");
        ++at;
    } else if (at < t.size() && (t.at(at) == QLatin1Char('+') || t.at(at) == QLatin1Char('-'))) {
        const QChar sign = t.at(at++);
        int number = 0;
        const qsizetype digits = ReadDigits(t, at, number);
        int hours = 0;
        int minutes = 0;
        if (digits == 4) {
            hours = number / 100;
            minutes = number % 100;
        } else if (digits == 2) {
            hours = number;
            if (at < t.size() && t.at(at) == QLatin1Char(':')) {
                ++at;
                if (ReadDigits(t, at, minutes) != 2)
                    return false;
            }
        } else {
            return false;
        }
        parts.Offset = QString(sign) + Two(hours) + QLatin1Char(':') + Two(minutes);
    }
    parts.HasTime = true;
    parts.Hour = hour;
    parts.Minute = minute;
    parts.Second = second;
    parts.Fraction = fraction;
    i = at;
    return true;
}

bool Read(const QString& text, TParts& parts) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (ReadDate(t, i, parts)) {
        if (i == t.size())
            return true;
        if (t.at(i) == QLatin1Char('T'))
            ++i;
        else
            SkipBlanks(t, i);
    }
    if (!ReadTime(t, i, parts))
        return false;
    SkipBlanks(t, i);
    return i == t.size();
}

QString DateText(const TParts& p, bool separated = true) {
    const QString year = QStringLiteral("%1").arg(p.Year, 4, 10, QLatin1Char('0'));
    if (!separated)
        return year + Two(p.Month) + Two(p.Day);
    return year + QLatin1Char('-') + Two(p.Month) + QLatin1Char('-') + Two(p.Day);
}

QString TimeText(const TParts& p) {
    QString text = Two(p.Hour) + QLatin1Char(':') + Two(p.Minute) + QLatin1Char(':') + Two(p.Second);
    if (!p.Fraction.isEmpty())
        text += QLatin1Char('.') + p.Fraction;
    return text;
}

// The fraction in nanoseconds.
qint64 Nanoseconds(const QString& fraction) {
    return fraction.leftJustified(9, QLatin1Char('0')).left(9).toLongLong();
}

// Rounds `p` to steps of `1e9 / steps` nanoseconds and writes the fraction as three digits that the
// server reads back as the same step; a step of a whole second carries into the date and time.
void RoundFraction(TParts& p, int steps) {
    qint64 step = (Nanoseconds(p.Fraction) * steps + 500000000) / 1000000000;
    if (step >= steps) {
        const QDateTime moment(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second),
                               QTimeZone::utc());
        if (moment.isValid()) {
            const QDateTime next = moment.addSecs(1);
            p.Year = next.date().year();
            p.Month = next.date().month();
            p.Day = next.date().day();
            p.Hour = next.time().hour();
            p.Minute = next.time().minute();
            p.Second = next.time().second();
            step = 0;
        } else {
            // A date that does not exist is refused whatever its fraction.
            step = steps - 1;
        }
    }
    // 1/300 s: step k is k * 10 / 3 ms, to the nearest millisecond, which the server reads as step k.
    const qint64 milliseconds = steps == 1000 ? step : (step * 10 + 1) / 3;
    p.Fraction = QStringLiteral("%1").arg(milliseconds, 3, 10, QLatin1Char('0'));
}

} // namespace

TKind KindOf(const QString& typeText, TFieldType fieldType) {
    QString base = typeText.trimmed().toLower();
    const qsizetype open = base.indexOf(QLatin1Char('('));
    if (open >= 0)
        base = base.left(open).trimmed();
    if (base == QLatin1String("date"))
        return TKind::Date;
    if (base == QLatin1String("time"))
        return TKind::Time;
    if (base == QLatin1String("datetime"))
        return TKind::DateTime;
    if (base == QLatin1String("smalldatetime"))
        return TKind::SmallDateTime;
    if (base == QLatin1String("datetime2"))
        return TKind::DateTime2;
    if (base == QLatin1String("datetimeoffset"))
        return TKind::DateTimeOffset;
    switch (fieldType) {
    case ftDate:
        return TKind::Date;
    case ftTime:
        return TKind::Time;
    case ftDateTime:
        return TKind::DateTime;
    case ftTimeStamp:
        return TKind::DateTime2;
    case ftTimeStampOffset:
        return TKind::DateTimeOffset;
    default:
        return TKind::Unknown;
    }
}

std::optional<QString> NeutralText(const QString& text, TKind kind) {
    TParts p;
    if (!Read(text, p))
        return std::nullopt;
    if (!p.Offset.isEmpty() && kind != TKind::DateTimeOffset && kind != TKind::Unknown)
        return std::nullopt;
    if (!p.HasDate) {
        // A time alone is read alike everywhere; the date it gets in a date-time column is the
        // server's own.
        if (kind == TKind::Date)
            return std::nullopt;
        p.Offset.clear();
        return TimeText(p);
    }
    switch (kind) {
    case TKind::Date:
        // The server drops the time of a date-time text in a date column.
        return DateText(p);
    case TKind::Time:
        if (!p.HasTime)
            return std::nullopt;
        return TimeText(p);
    case TKind::DateTime:
        if (!p.HasTime)
            return DateText(p, false);
        if (p.Fraction.size() > 3)
            RoundFraction(p, 300);
        else
            p.Fraction = p.Fraction.leftJustified(3, QLatin1Char('0'));
        return DateText(p, false) + QLatin1Char(' ') + TimeText(p);
    case TKind::SmallDateTime:
        if (!p.HasTime)
            return DateText(p, false);
        if (p.Fraction.size() > 3)
            RoundFraction(p, 1000);
        return DateText(p, false) + QLatin1Char(' ') + TimeText(p);
    case TKind::DateTime2:
    case TKind::DateTimeOffset:
        if (!p.HasTime)
            return DateText(p);
        return DateText(p) + QLatin1Char('T') + TimeText(p) + p.Offset;
    case TKind::Unknown:
        if (!p.HasTime)
            return DateText(p, false);
        return DateText(p) + QLatin1Char('T') + TimeText(p) + p.Offset;
    }
    return std::nullopt;
}

} // namespace UMsSqlDateText
