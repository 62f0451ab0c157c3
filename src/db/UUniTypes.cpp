/*
 * Converts numbers and bytes to and from text without any locale. The shortest round-trip digits
 * come from `to_chars` in scientific form and are reshaped into plain notation within an exponent
 * range. Doubles and floats are parsed strictly with `from_chars`, and bytes are encoded to and
 * decoded from hexadecimal.
 */
#include "db/UUniTypes.h"

#include <QDate>
#include <QTimeZone>
#include <algorithm>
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
    char scientific[64];
    // Scientific form without a precision gives the shortest digits that read back to `value`; for
    // example, 1000000 gives "1e+06".
    const char* end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const bool negative = scientific[0] == '-';
    const char* e = std::find(static_cast<const char*>(scientific), end, 'e');
    int exponent = 0;
    // The '+' is skipped because `from_chars` takes no leading plus: "1e+06" gives 6 and "1.5e-05"
    // gives -5.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    if (exponent < -4 || exponent >= 16)
        return QString::fromLatin1(scientific, end - scientific);
    // The digits without sign and point, then placed around the point the exponent gives.
    char digits[32];
    qsizetype count = 0;
    for (const char* at = scientific + (negative ? 1 : 0); at < e; ++at)
        if (*at != '.')
            digits[count++] = *at;
    char text[64];
    qsizetype n = 0;
    if (negative)
        text[n++] = '-';
    // For 3.14, the text is "3.14e+00", the digits are "314" and `whole` is 1, giving "3.14". For
    // 1e6, the digits are "1" and `whole` is 7, which pads the text to "1000000" with no point.
    if (exponent >= 0) {
        const qsizetype whole = exponent + 1;
        for (qsizetype i = 0; i < qMax(whole, count); ++i) {
            if (i == whole)
                text[n++] = '.';
            text[n++] = i < count ? digits[i] : '0';
        }
    } else {
        // For 1.5e-4, the text is "0.", then three zeros, then "15": "0.00015".
        text[n++] = '0';
        text[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            text[n++] = '0';
        for (qsizetype i = 0; i < count; ++i)
            text[n++] = digits[i];
    }
    return QString::fromLatin1(text, n);
}
} // namespace

QString DoubleToText(double value) { return ShortestText(value); }

QString SingleToText(float value) { return ShortestText(value); }

bool ReadPlainDouble(const QString& text, double& value) {
    char bytes[64];
    qsizetype n = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII number characters pass, and no blanks; text longer than 64 characters gives
        // false.
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'e' || u == u'E') ||
            n >= qsizetype(sizeof bytes))
            return false;
        bytes[n++] = char(u);
    }
    const char* first = bytes;
    // `from_chars` rejects a leading '+', so it is skipped; empty text or a lone "+" gives false.
    if (n > 0 && *first == '+')
        ++first;
    if (first == bytes + n)
        return false;
    const auto result = std::from_chars(first, bytes + n, value);
    // The whole text must be read: "1.5.2" stops at the second point and gives false.
    return result.ec == std::errc() && result.ptr == bytes + n;
}

bool ReadSingle(const QString& text, float& value) {
    // Blanks are trimmed and one leading '+' is removed; a value out of float range sets an error
    // code and gives false.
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
    // A "0x" or "0X" prefix is skipped; an odd number of remaining digits gives false, while empty
    // input gives empty bytes and true.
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
    // `bytes` is assigned only on success, so failing input leaves the caller's value untouched.
    bytes = result;
    return true;
}
