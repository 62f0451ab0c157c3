/*
 * Produces fixed-width text for dates, times and timestamps with asprintf, and checks ISO
 * date-time text by position without building strings. It also picks the text form of a field
 * value by its data type, and formats elapsed times, remaining-time estimates and dated file
 * names. The ISO check walks one cursor through the text: IsTime advances it past a time, so the
 * caller can test what follows.
 */
#include "parsing/UTimeText.h"

#include <cmath>
#include <cstdlib>

namespace UTimeText {

QString DateText(const QDate& date) {
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString TimeText(const QTime& time) {
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

QString DateTimeText(const QDateTime& dateTime) {
    return DateText(dateTime.date()) + QLatin1Char(' ') + TimeText(dateTime.time());
}

QString TimeStampText(const TSQLTimeStamp& stamp) {
    // The fraction is written with its leading zeros: 5 ms must read ".005", never ".5".
    QString fraction = QString::asprintf("%09u", static_cast<unsigned>(stamp.Fraction % 1000000000u));
    while (fraction.size() > 3 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.", stamp.Year, stamp.Month, stamp.Day, stamp.Hour,
                             stamp.Minute, stamp.Second) +
           fraction;
}

QString TimeStampOffsetText(const TSQLTimeStamp& stamp) {
    // The sign comes from OffsetMinutes and the magnitude is split into hours and minutes: -90
    // gives " -01:30".
    const int minutes = std::abs(stamp.OffsetMinutes);
    return TimeStampText(stamp) +
           QString::asprintf(" %c%02d:%02d", stamp.OffsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

namespace {
// The number of `count` digits at `at`, or -1 when any is not a digit.
int Digits(const QString& text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        // No bounds check is made here, so callers test the length before calling.
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "hh:nn:ss[.f...]" at `at`; `at` moves past it.
bool IsTime(const QString& text, qsizetype& at) {
    // A time needs eight characters from `at`, with colons at offsets 2 and 5.
    if (at + 8 > text.size() || text.at(at + 2) != QLatin1Char(':') || text.at(at + 5) != QLatin1Char(':'))
        return false;
    const int h = Digits(text, at, 2);
    const int m = Digits(text, at + 3, 2);
    const int s = Digits(text, at + 6, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    at += 8;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        qsizetype digits = 0;
        ++at;
        while (at < text.size() && text.at(at).unicode() >= u'0' && text.at(at).unicode() <= u'9') {
            ++at;
            ++digits;
        }
        // "12:00:00." or a ten-digit fraction fails. The cursor stops at the first non-digit, so
        // callers must still compare it with the length.
        return digits >= 1 && digits <= 9;
    }
    return true;
}
} // namespace

bool IsIsoDateTimeText(const QString& text) {
    const qsizetype n = text.size();
    qsizetype at = 0;
    // A colon at index 2 marks a bare time, which must use up the whole text.
    if (n >= 8 && text.at(2) == QLatin1Char(':'))
        return IsTime(text, at) && at == n;
    if (n < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    const int y = Digits(text, 0, 4);
    const int mo = Digits(text, 5, 2);
    const int d = Digits(text, 8, 2);
    // The day is checked against the month's real length, so "2023-02-29" fails and "2024-02-29"
    // passes. QDate has no year 0, so year "0000" is checked as 2000.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > QDate(y == 0 ? 2000 : y, mo, 1).daysInMonth())
        return false;
    at = 10;
    if (at == n)
        return true;
    if (text.at(at) != QLatin1Char(' '))
        return false;
    ++at;
    if (!IsTime(text, at))
        return false;
    if (at == n)
        return true;
    // The offset must be exactly " +hh:mm" or " -hh:mm", with hours 0 to 14.
    if (n - at != 7 || text.at(at) != QLatin1Char(' ') ||
        (text.at(at + 1) != QLatin1Char('+') && text.at(at + 1) != QLatin1Char('-')) || text.at(at + 4) != QLatin1Char(':'))
        return false;
    const int oh = Digits(text, at + 2, 2);
    const int om = Digits(text, at + 5, 2);
    return oh >= 0 && oh <= 14 && om >= 0 && om <= 59;
}

QString FieldValueText(TFieldType dataType, const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (dataType) {
    case ftDate:
        if (value.canConvert<QDate>() && value.toDate().isValid())
            return DateText(value.toDate());
        break;
    case ftTime:
        if (value.canConvert<QTime>() && value.toTime().isValid())
            return TimeText(value.toTime());
        break;
    case ftDateTime:
        if (value.canConvert<QDateTime>() && value.toDateTime().isValid())
            return DateTimeText(value.toDateTime());
        break;
    case ftTimeStamp:
        // Only exact meta types are accepted here; any other variant falls through to its own text
        // conversion.
        if (value.metaType() == QMetaType::fromType<TSQLTimeStamp>())
            return TimeStampText(value.value<TSQLTimeStamp>());
        if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid()) {
            const QDateTime dt = value.toDateTime();
            return TimeStampText(TSQLTimeStamp::FromDateTime(dt));
        }
        break;
    case ftTimeStampOffset:
        if (value.metaType() == QMetaType::fromType<TSQLTimeStamp>())
            return TimeStampOffsetText(value.value<TSQLTimeStamp>());
        break;
    default:
        break;
    }
    return value.toString();
}

QString FormatElapsed(qint64 milliseconds, bool withMilliseconds) {
    // 59500 ms without milliseconds rounds to 60000 and gives "00:01:00". With milliseconds it
    // gives "00:00:59.500".
    qint64 ms = milliseconds < 0 ? 0 : milliseconds;
    qint64 rest = 0;
    if (withMilliseconds) {
        rest = ms % 1000;
        ms -= rest;
    } else {
        // Rounding the whole time, not only the seconds, lets 59.5 s carry into the next minute.
        ms = (ms + 500) / 1000 * 1000;
    }
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms % 3600000 / 60000;
    const qint64 seconds = ms % 60000 / 1000;
    QString text = QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(hours),
                                     static_cast<long long>(minutes), static_cast<long long>(seconds));
    if (withMilliseconds)
        text += QString::asprintf(".%03lld", static_cast<long long>(rest));
    return text;
}

qint64 EstimateRemaining(qint64 elapsedMilliseconds, qint64 done, qint64 all) {
    // Elapsed 10000, done 25, all 100 give 10000 / 0.25 - 10000 = 30000.
    if (done == 0 || all == 0)
        return 0;
    const double remaining =
        static_cast<double>(elapsedMilliseconds) / (static_cast<double>(done) / static_cast<double>(all)) -
        static_cast<double>(elapsedMilliseconds);
    // Results that are not finite or lie beyond the qint64 range give 0 rather than reaching
    // llround.
    if (!std::isfinite(remaining) || std::fabs(remaining) > 9.0e18)
        return 0;
    return std::llround(remaining);
}

QString ExpandFileNamePlaceholders(const QString& fileName, const QDateTime& now) {
    if (!fileName.contains(QLatin1Char('#')))
        return fileName;
    const QDate date = now.date();
    const QTime time = now.time();
    // Minutes use "#mi#" because the search ignores letter case, so "#MM#" already means the
    // month. Each placeholder is replaced wherever it occurs.
    const struct {
        const char* Placeholder;
        QString Value;
    } parts[] = {
        {"#yyyy#", QString::asprintf("%04d", date.year())},
        {"#mm#", QString::asprintf("%02d", date.month())},
        {"#dd#", QString::asprintf("%02d", date.day())},
        {"#hh#", QString::asprintf("%02d", time.hour())},
        {"#mi#", QString::asprintf("%02d", time.minute())},
        {"#ss#", QString::asprintf("%02d", time.second())},
    };
    QString result = fileName;
    for (const auto& part : parts)
        result.replace(QLatin1String(part.Placeholder), part.Value, Qt::CaseInsensitive);
    return result;
}

QString ExpandFileNamePlaceholders(const QString& fileName) {
    // The clock is read once, so all placeholders come from the same instant.
    return ExpandFileNamePlaceholders(fileName, QDateTime::currentDateTime());
}

} // namespace UTimeText
