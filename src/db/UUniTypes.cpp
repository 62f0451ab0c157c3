#include "db/UUniTypes.h"

#include <QDate>
#include <QTimeZone>
#include <charconv>
#include <cmath>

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
