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
    const int minutes = std::abs(stamp.OffsetMinutes);
    return TimeStampText(stamp) +
           QString::asprintf(" %c%02d:%02d", stamp.OffsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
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
    if (done == 0 || all == 0)
        return 0;
    const double remaining =
        static_cast<double>(elapsedMilliseconds) / (static_cast<double>(done) / static_cast<double>(all)) -
        static_cast<double>(elapsedMilliseconds);
    if (!std::isfinite(remaining) || std::fabs(remaining) > 9.0e18)
        return 0;
    return std::llround(remaining);
}

QString ExpandFileNamePlaceholders(const QString& fileName, const QDateTime& now) {
    if (!fileName.contains(QLatin1Char('#')))
        return fileName;
    const QDate date = now.date();
    const QTime time = now.time();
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
    return ExpandFileNamePlaceholders(fileName, QDateTime::currentDateTime());
}

} // namespace UTimeText
