/*
 * Parses ISO-style date, time and timestamp text into a TSQLTimeStamp with a hand-written cursor.
 * Each helper reads from a shared position `at`, advances it past what it accepts and returns
 * false at the first mismatch, so that Parse refuses the whole text. ToText and ToDateTime turn
 * the parts back into text or a QDateTime, and FromDateTime goes the other way with millisecond
 * precision.
 */
#include "core/USqlTimeStamp.h"

#include <QDate>
#include <QTimeZone>

namespace {
// Reads exactly `count` digits at `at`; false when any is not a digit.
bool ReadDigits(const QString& text, qsizetype& at, int count, int& value) {
    // The length is checked first, so a short tail such as "12" where four digits are wanted fails
    // without reading past the end; on failure `at` does not move.
    if (at + count > text.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(at + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    at += count;
    return true;
}

bool Expect(const QString& text, qsizetype& at, QChar c) {
    if (at < text.size() && text.at(at) == c) {
        ++at;
        return true;
    }
    return false;
}

// Hours and minutes are required and seconds optional; the range check comes last, so "24:00" is
// read in full and then refused.
bool ParseTime(const QString& text, qsizetype& at, TSQLTimeStamp& r) {
    if (!ReadDigits(text, at, 2, r.Hour) || !Expect(text, at, QLatin1Char(':')) || !ReadDigits(text, at, 2, r.Minute))
        return false;
    if (Expect(text, at, QLatin1Char(':'))) {
        if (!ReadDigits(text, at, 2, r.Second))
            return false;
        if (Expect(text, at, QLatin1Char('.'))) {
            quint32 fraction = 0;
            int digits = 0;
            // Digits after the ninth are consumed but dropped, and the value is scaled to
            // nanoseconds: ".5" gives 5 and then 500000000, and ".1234567" gives 123456700. The
            // test for codes under 128 keeps non-ASCII digits, which isDigit accepts, out of the
            // sum.
            while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128) {
                if (digits < 9) {
                    fraction = fraction * 10 + quint32(text.at(at).unicode() - '0');
                    ++digits;
                }
                ++at;
            }
            if (digits == 0)
                return false;
            r.FractionDigits = digits;
            for (int i = digits; i < 9; ++i)
                fraction *= 10;
            r.Fraction = fraction;
        }
    }
    return r.Hour < 24 && r.Minute < 60 && r.Second < 60;
}

bool ParseOffset(const QString& text, qsizetype& at, TSQLTimeStamp& r) {
    // Spaces before the offset are skipped, and a text that ends there has no offset, which counts
    // as success.
    while (at < text.size() && text.at(at) == QLatin1Char(' '))
        ++at;
    if (at >= text.size())
        return true;
    if (text.at(at) == QLatin1Char('Z')) {
        ++at;
        r.HasOffset = true;
        r.OffsetMinutes = 0;
        return at == text.size();
    }
    const QChar sign = text.at(at);
    if (sign != QLatin1Char('+') && sign != QLatin1Char('-'))
        return false;
    ++at;
    int hours = 0;
    int minutes = 0;
    if (!ReadDigits(text, at, 2, hours))
        return false;
    // The colon is optional, so "+0130" and "+01:30" both give 90 minutes; any character after the
    // minutes makes the parse fail.
    Expect(text, at, QLatin1Char(':'));
    if (!ReadDigits(text, at, 2, minutes) || hours > 14 || minutes > 59)
        return false;
    r.HasOffset = true;
    // "-05:30" gives (5 * 60 + 30) * -1 = -330.
    r.OffsetMinutes = (hours * 60 + minutes) * (sign == QLatin1Char('-') ? -1 : 1);
    return at == text.size();
}
} // namespace

bool TSQLTimeStamp::Parse(const QString& input, TSQLTimeStamp& result) {
    const QString text = input.trimmed();
    TSQLTimeStamp r;
    qsizetype at = 0;
    // A colon in the third position marks a time-only text such as "03:04:05", which leaves every
    // date part at zero.
    if (text.size() >= 5 && text.at(2) == QLatin1Char(':')) {
        if (!ParseTime(text, at, r) || !ParseOffset(text, at, r))
            return false;
        result = r;
        return true;
    }
    if (!ReadDigits(text, at, 4, r.Year) || !Expect(text, at, QLatin1Char('-')) || !ReadDigits(text, at, 2, r.Month) ||
        !Expect(text, at, QLatin1Char('-')) || !ReadDigits(text, at, 2, r.Day))
        return false;
    // Refuses dates that do not exist, such as 2023-02-29.
    if (!QDate::isValid(r.Year, r.Month, r.Day))
        return false;
    if (at < text.size() && (text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('T'))) {
        const qsizetype save = at;
        ++at;
        // A time is read only when a digit follows the separator and the character two places on,
        // if there is one, is a colon. Otherwise the cursor goes back to the separator, so
        // "2024-01-02 +01:00" leaves the space for ParseOffset, which skips it and reads the
        // offset.
        if (at < text.size() && text.at(at).isDigit() && !(at + 2 < text.size() && text.at(at + 2) != QLatin1Char(':'))) {
            if (!ParseTime(text, at, r))
                return false;
        } else {
            at = save;
        }
    }
    if (!ParseOffset(text, at, r))
        return false;
    result = r;
    return true;
}

QString TSQLTimeStamp::ToText(int fractionDigits) const {
    QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                       .arg(Year, 4, 10, QLatin1Char('0'))
                       .arg(Month, 2, 10, QLatin1Char('0'))
                       .arg(Day, 2, 10, QLatin1Char('0'))
                       .arg(Hour, 2, 10, QLatin1Char('0'))
                       .arg(Minute, 2, 10, QLatin1Char('0'))
                       .arg(Second, 2, 10, QLatin1Char('0'));
    // The fraction is written as nine zero-padded digits and cut from the left, not rounded, so
    // 123456700 with 3 digits gives ".123"; requests below 0 or above 9 are clamped.
    const int digits = qBound(0, fractionDigits, 9);
    if (digits > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(Fraction, 9, 10, QLatin1Char('0')).left(digits);
    if (HasOffset) {
        // An offset of -330 minutes is written as " -05:30".
        const int minutes = std::abs(OffsetMinutes);
        text += QStringLiteral(" %1%2:%3")
                    .arg(OffsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QDateTime TSQLTimeStamp::ToDateTime() const {
    // An all-zero date, as a time-only parse leaves it, is put on 1899-12-30 so that the QDateTime
    // is built from a valid date.
    const QDate date = Year == 0 && Month == 0 && Day == 0 ? QDate(1899, 12, 30) : QDate(Year, Month, Day);
    // Nanoseconds are divided by 1,000,000 into milliseconds, which drops the finer digits.
    const QTime time(Hour, Minute, Second, int(Fraction / 1000000));
    if (HasOffset)
        return QDateTime(date, time, QTimeZone(OffsetMinutes * 60)).toLocalTime();
    return QDateTime(date, time);
}

TSQLTimeStamp TSQLTimeStamp::FromDateTime(const QDateTime& value) {
    TSQLTimeStamp r;
    const QDate date = value.date();
    const QTime time = value.time();
    r.Year = date.year();
    r.Month = date.month();
    r.Day = date.day();
    r.Hour = time.hour();
    r.Minute = time.minute();
    r.Second = time.second();
    // Milliseconds are scaled back to nanoseconds with FractionDigits 3; the value's zone is not
    // recorded, so HasOffset stays false.
    r.Fraction = quint32(time.msec()) * 1000000u;
    r.FractionDigits = 3;
    return r;
}
