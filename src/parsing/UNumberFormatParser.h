#pragma once

#include <QChar>
#include <QString>

// The kinds of number text, in their fixed order. The names (`NumberFormatName`) appear in logs.
enum TNumberFormat : int {
    nfUndefined = 0,  // not yet classified
    nfNethedland = 1, // a decimal comma, or a trailing minus sign
    nfBoolean = 2,    // a yes/no word
    nfHex = 3,        // upper-case hexadecimal digits
    nfDollar = 4,     // a dollar amount
    nfNumberInt = 5,  // a NumberInt( ... ) wrapper
    nfNumberLong = 6, // a NumberLong( ... ) wrapper
    nfNormal = 7,     // anything else
};

// "nfUndefined" ... "nfNormal"; "nfUndefined" for a value outside the enumeration.
QString NumberFormatName(TNumberFormat format);

// Classifies the spelling of numeric and boolean texts and rewrites them into plain digits for the
// target. The statement builder classifies each column once, by its first value, and converts
// every later value of the column with that kind.
//
// The regional decimal separator and the configured one ("DecimalSeparator" of config.ini, else
// the regional one) are captured when the parser is created.
class TNumberFormatParser {
public:
    // The target word of a text that becomes a parameter or field value; every other word takes
    // the statement-text path.
    static inline const QString TargetDB = QStringLiteral("DB");
    static inline const QString TargetSQL = QStringLiteral("SQL");

    // Takes both separators from the settings in force.
    TNumberFormatParser();
    TNumberFormatParser(QChar regionalSeparator, QChar configuredSeparator);

    // The kind of `text`, never `nfUndefined`; the first rule that holds wins: decimal comma or
    // trailing minus, boolean word, upper-case hexadecimal, dollar amount, NumberInt, NumberLong,
    // anything else. Never raises.
    TNumberFormat ClassifyNumber(const QString& text) const;

    // `text` rewritten as the kind `format` prescribes for `target` ("DB" for a field value, any
    // other word for statement text); afterwards enclosing single quotes, then enclosing double
    // quotes are removed and the result is trimmed. A dollar amount or wrapper kind applied to a
    // text without its "$" or wrapper keeps the text.
    // Raises `EConvertError` naming the value when `format` is `nfHex` and the text is not a
    // hexadecimal number of at most 64 bits.
    QString ConvertNumber(const QString& text, TNumberFormat format, const QString& target) const;

    QChar RegionalSeparator() const { return FRegionalSeparator; }
    QChar ConfiguredSeparator() const { return FConfiguredSeparator; }

private:
    QString DecimalCommaText(const QString& text) const;
    QString NormalText(const QString& text, bool fieldValue) const;

    QChar FRegionalSeparator;
    QChar FConfiguredSeparator;
};
