#pragma once

#include <QString>

// The rules a value's text follows on its way into a statement, whatever column it fills: which texts
// stand for no value, the number inside a value written in parentheses, and what passes for a plain
// number. Both roads of the writers ask them: the literals `TSqlCreator` puts into statement text, and
// the parameters the write executor binds.
class TSqlLiteralRules {
public:
    // Whether `text` is empty, "-", "--" or "N/A" (any case): the texts that stand for no value in a
    // number, date or boolean column.
    static bool IsEmptyMarker(const QString& text);
    // The empty markers, and "null" (any case), in a date column's text.
    static bool IsEmptyDateMarker(const QString& text);
    // `lowerText` (already in lower case) is an empty marker, "null", "na" or "nan": no value in a
    // number column's text.
    static bool IsNullNumberWord(const QString& lowerText);
    // True for the texts that stand for no date: the empty date markers, and "1899-12-31",
    // "1899-12-31 00:00:00", "1900-01-01", "1900-01-01 00:00:00" (and those midnights with minutes only
    // or a fraction of zeros), "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0".
    static bool IsNullDateText(const QString& text);
    // The number inside a value written in parentheses: the text between the first "(" and the next
    // ")" (or the end); `text` itself when it has no "(".
    static QString InsideParentheses(const QString& text);
    // Whether `text` is a plain decimal number: optional sign, digits with an optional point, and an
    // optional exponent. Only such texts become number literals, so that no value can change what a
    // statement does.
    static bool IsNumberLiteral(const QString& text);
    // Whether `text` is plain ASCII digits, points, signs and a lower-case exponent, which the number
    // parser leaves as it is under the normal format.
    static bool IsPlainNumberText(const QString& text);
};
