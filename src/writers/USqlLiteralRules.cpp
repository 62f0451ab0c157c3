/*
 * Classifies the value texts the SQL writers receive. It decides which texts stand for NULL (empty
 * markers, null words, zero dates at midnight), what a type text holds inside its first
 * parentheses, and whether a text is a number. None of the checks trims its input.
 */
#include "writers/USqlLiteralRules.h"

#include <QRegularExpression>

bool TSqlLiteralRules::IsEmptyMarker(const QString& text) {
    return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("--") ||
           text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

bool TSqlLiteralRules::IsEmptyDateMarker(const QString& text) {
    return IsEmptyMarker(text) || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

// The caller passes lowered text. "null", "na" and "nan" are compared exactly, so "NULL" matches
// only once lowered.
bool TSqlLiteralRules::IsNullNumberWord(const QString& lowerText) {
    return IsEmptyMarker(lowerText) || lowerText == QLatin1String("null") ||
           lowerText == QLatin1String("na") || lowerText == QLatin1String("nan");
}

bool TSqlLiteralRules::IsNullDateText(const QString& text) {
    if (IsEmptyDateMarker(text))
        return true;
    static const char* const zeros[] = {"0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"};
    for (const char* zero : zeros)
        if (text == QLatin1String(zero))
            return true;
    // The zero dates at midnight in the form of every date type: "1900-01-01", "1900-01-01 00:00",
    // "1900-01-01 00:00:00", "1900-01-01 00:00:00.000", "1900-01-01 00:00:00.0000000" (and 1899-12-31).
    if (!text.startsWith(QLatin1String("1899-12-31")) && !text.startsWith(QLatin1String("1900-01-01")))
        return false;
    // The prefix test spares the regex for most texts. The pattern accepts
    // "1900-01-01T00:00:00.000" but rejects "1900-01-01 00:00:01".
    static const QRegularExpression zeroDate(
        QStringLiteral("^(?:1899-12-31|1900-01-01)(?:[ T]00:00(?::00(?:\\.0+)?)?)?$"));
    return zeroDate.match(text).hasMatch();
}

// Returns the text between the first "(" and the next ")". For example, "nvarchar(50)" gives "50",
// "numeric(10" gives "10", and a text without "(" comes back whole.
QString TSqlLiteralRules::InsideParentheses(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return text;
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

// Accepts an optional sign, then digits with at most one point and at least one digit overall,
// then an optional exponent that needs a digit. For example, "-.5e+3" passes, while "1e", "." and
// "1,5" fail.
bool TSqlLiteralRules::IsNumberLiteral(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digit = [&text](qsizetype at) {
        return text.at(at).unicode() >= u'0' && text.at(at).unicode() <= u'9';
    };
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        qsizetype exponent = 0;
        while (i < n && digit(i)) {
            ++i;
            ++exponent;
        }
        if (exponent == 0)
            return false;
    }
    return i == n;
}

// Checks only which characters appear, not their order. "1e5" and "--" both pass, but an
// upper-case "E" fails.
bool TSqlLiteralRules::IsPlainNumberText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'e'))
            return false;
    }
    return true;
}
