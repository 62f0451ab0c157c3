#include "db/UUniTypes.h"

#include <QDate>
#include <QTimeZone>
#include <charconv>
#include <cmath>

namespace {
// Reads exactly `count` digits at `at`; false when any is not a digit.
bool ReadDigits(const QString& text, qsizetype& at, int count, int& value) {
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

bool ParseTime(const QString& text, qsizetype& at, TSQLTimeStamp& r) {
    if (!ReadDigits(text, at, 2, r.Hour) || !Expect(text, at, QLatin1Char(':')) || !ReadDigits(text, at, 2, r.Minute))
        return false;
    if (Expect(text, at, QLatin1Char(':'))) {
        if (!ReadDigits(text, at, 2, r.Second))
            return false;
        if (Expect(text, at, QLatin1Char('.'))) {
            quint32 fraction = 0;
            int digits = 0;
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
    Expect(text, at, QLatin1Char(':'));
    if (!ReadDigits(text, at, 2, minutes) || hours > 14 || minutes > 59)
        return false;
    r.HasOffset = true;
    r.OffsetMinutes = (hours * 60 + minutes) * (sign == QLatin1Char('-') ? -1 : 1);
    return at == text.size();
}
} // namespace

bool TSQLTimeStamp::Parse(const QString& input, TSQLTimeStamp& result) {
    const QString text = input.trimmed();
    TSQLTimeStamp r;
    qsizetype at = 0;
    if (text.size() >= 5 && text.at(2) == QLatin1Char(':')) {
        if (!ParseTime(text, at, r) || !ParseOffset(text, at, r))
            return false;
        result = r;
        return true;
    }
    if (!ReadDigits(text, at, 4, r.Year) || !Expect(text, at, QLatin1Char('-')) || !ReadDigits(text, at, 2, r.Month) ||
        !Expect(text, at, QLatin1Char('-')) || !ReadDigits(text, at, 2, r.Day))
        return false;
    if (!QDate::isValid(r.Year, r.Month, r.Day))
        return false;
    if (at < text.size() && (text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('T'))) {
        const qsizetype save = at;
        ++at;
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
    const int digits = qBound(0, fractionDigits, 9);
    if (digits > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(Fraction, 9, 10, QLatin1Char('0')).left(digits);
    if (HasOffset) {
        const int minutes = std::abs(OffsetMinutes);
        text += QStringLiteral(" %1%2:%3")
                    .arg(OffsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QDateTime TSQLTimeStamp::ToDateTime() const {
    const QDate date = Year == 0 && Month == 0 && Day == 0 ? QDate(1899, 12, 30) : QDate(Year, Month, Day);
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
    r.Fraction = quint32(time.msec()) * 1000000u;
    r.FractionDigits = 3;
    return r;
}

namespace {
// The shortest digits that read back to `value`, written without an exponent for magnitudes from 1e-4
// up to (not including) 1e16 ("0.30000000000000004", "1000000", "0.0001") and with one otherwise
// ("1e+16", "1.5e-05"): the form people and every database read as the same number.
template <class T>
QString ShortestText(T value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const bool negative = scientific.front() == '-';
    const size_t e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));
    if (exponent < -4 || exponent >= 16)
        return QString::fromStdString(scientific);
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.')
            digits += scientific[i];
    std::string text;
    if (exponent >= 0) {
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole)
            text = digits + std::string(whole - digits.size(), '0');
        else
            text = digits.substr(0, whole) + '.' + digits.substr(whole);
    } else {
        text = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromStdString(negative ? '-' + text : text);
}
} // namespace

QString DoubleToText(double value) { return ShortestText(value); }

QString SingleToText(float value) { return ShortestText(value); }

bool ReadSingle(const QString& text, float& value) {
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return false;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    return result.ec == std::errc() && result.ptr == bytes.constData() + bytes.size();
}

QString BytesToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

bool HexToBytes(const QString& input, QByteArray& bytes) {
    const auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    };
    qsizetype at = input.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? 2 : 0;
    if ((input.size() - at) % 2 != 0)
        return false;
    QByteArray result;
    result.reserve((input.size() - at) / 2);
    for (; at < input.size(); at += 2) {
        const int high = nibble(input.at(at));
        const int low = nibble(input.at(at + 1));
        if (high < 0 || low < 0)
            return false;
        result.append(char(high * 16 + low));
    }
    bytes = result;
    return true;
}
