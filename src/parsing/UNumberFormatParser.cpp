#include "parsing/UNumberFormatParser.h"

#include "core/UExceptions.h"
#include "parsing/UTextUtil.h"
#include "platform/UConfigSettings.h"
#include "platform/URegionalSettings.h"

using namespace UTextUtil;

namespace {
const QChar Comma = QLatin1Char(',');
const QChar Point = QLatin1Char('.');

bool IsBooleanWord(const QString& word) {
    static const QString words[] = {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("y"),
                                    QStringLiteral("n"),    QStringLiteral("yes"),   QStringLiteral("no"),
                                    QString(QChar(0x662F)), QString(QChar(0x5426))};
    for (const QString& w : words) {
        if (word == w)
            return true;
    }
    return false;
}

bool IsTrueWord(const QString& word) {
    return word == QLatin1String("true") || word == QLatin1String("y") || word == QLatin1String("yes") ||
           word == QString(QChar(0x662F));
}

bool IsUpperHex(const QString& text) {
    bool letter = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'F')
            letter = true;
        else if (u < u'0' || u > u'9')
            return false;
    }
    return letter;
}

// The value of the hexadecimal digits of `text` (either letter case, blanks around allowed) as an
// unsigned 64-bit number.
bool ReadHex64(const QString& text, quint64& value) {
    const QString digits = TrimBlanks(text);
    if (digits.isEmpty())
        return false;
    value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        quint64 digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else
            return false;
        if (value > (~quint64(0) >> 4))
            return false;
        value = (value << 4) | digit;
    }
    return true;
}

// The text after the first `prefix`, or the whole text when it holds no `prefix`.
QString AfterPrefix(const QString& text, const QString& prefix) {
    const qsizetype at = text.indexOf(prefix);
    return at < 0 ? text : text.mid(at + prefix.size());
}

QString Unwrapped(const QString& text, const QString& wrapper) {
    QString inner = AfterPrefix(text, wrapper);
    if (inner.size() < text.size() && inner.endsWith(QLatin1Char(')')))
        inner.chop(1);
    return inner;
}
} // namespace

QString NumberFormatName(TNumberFormat format) {
    switch (format) {
    case nfUndefined:
        return QStringLiteral("nfUndefined");
    case nfNethedland:
        return QStringLiteral("nfNethedland");
    case nfBoolean:
        return QStringLiteral("nfBoolean");
    case nfHex:
        return QStringLiteral("nfHex");
    case nfDollar:
        return QStringLiteral("nfDollar");
    case nfNumberInt:
        return QStringLiteral("nfNumberInt");
    case nfNumberLong:
        return QStringLiteral("nfNumberLong");
    case nfNormal:
        return QStringLiteral("nfNormal");
    }
    return QStringLiteral("nfUndefined");
}

TNumberFormatParser::TNumberFormatParser()
    : TNumberFormatParser(TRegionalSettings::Current().DecimalSeparator,
                          TConfigSettings::Current().DecimalSeparator()) {}

TNumberFormatParser::TNumberFormatParser(QChar regionalSeparator, QChar configuredSeparator)
    : FRegionalSeparator(regionalSeparator), FConfiguredSeparator(configuredSeparator) {}

TNumberFormat TNumberFormatParser::ClassifyNumber(const QString& text) const {
    if (text.endsWith(QLatin1Char('-')))
        return nfNethedland;
    const qsizetype comma = text.indexOf(Comma);
    if (comma >= 0 && comma + 1 < text.size()) {
        const qsizetype following = text.size() - comma - 1;
        if (following == 3) {
            if (QStringView(text).left(comma) == QLatin1String("0") || FRegionalSeparator == Comma)
                return nfNethedland;
        } else if (text.indexOf(Comma, comma + 1) < 0 && text.indexOf(Point, comma + 1) < 0) {
            // A point after the comma makes the comma a thousands separator ("1,234.50"), which
            // the decimal-comma rewrite would turn into 1.23450.
            return nfNethedland;
        }
    }
    const QString trimmed = TrimBlanks(text);
    if (IsBooleanWord(trimmed.toLower()))
        return nfBoolean;
    if (IsUpperHex(text))
        return nfHex;
    if (trimmed.startsWith(QLatin1Char('$')) || trimmed.startsWith(QLatin1String("US$")))
        return nfDollar;
    if (trimmed.startsWith(QLatin1String("NumberInt")))
        return nfNumberInt;
    if (trimmed.startsWith(QLatin1String("NumberLong")))
        return nfNumberLong;
    return nfNormal;
}

QString TNumberFormatParser::DecimalCommaText(const QString& text) const {
    QString result = text;
    if (result.endsWith(QLatin1Char('-')))
        result = QLatin1Char('-') + Before(result, QStringLiteral("-"));
    result.remove(Point);
    result.replace(Comma, Point);
    return result;
}

QString TNumberFormatParser::NormalText(const QString& text, bool fieldValue) const {
    QString result = text;
    if (!fieldValue) {
        if (FConfiguredSeparator == Comma)
            result.replace(Comma, Point);
        else
            result.remove(Comma);
        return result;
    }
    if (FRegionalSeparator == Comma) {
        result.replace(Point, Comma);
    } else if (FRegionalSeparator == Point) {
        if (FConfiguredSeparator == Comma)
            result.replace(Comma, Point);
        else
            result.remove(Comma);
    } else if (!FRegionalSeparator.isNull() && !FRegionalSeparator.isSpace()) {
        result.remove(Comma);
        result.replace(Point, FRegionalSeparator);
    }
    return result;
}

QString TNumberFormatParser::ConvertNumber(const QString& text, TNumberFormat format,
                                           const QString& target) const {
    const bool fieldValue = target == TargetDB;
    QString result;
    switch (format) {
    case nfNethedland:
        result = fieldValue && FRegionalSeparator == Comma ? text : DecimalCommaText(text);
        break;
    case nfBoolean:
        result = IsTrueWord(TrimBlanks(text).toLower()) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case nfHex: {
        quint64 value = 0;
        if (!ReadHex64(text, value))
            throw EConvertError(QStringLiteral("'%1' is not a valid 64-bit hexadecimal number").arg(text));
        result = QString::number(value);
        break;
    }
    case nfDollar:
        result = AfterPrefix(text, QStringLiteral("$"));
        break;
    case nfNumberInt:
        result = Unwrapped(text, QStringLiteral("NumberInt("));
        break;
    case nfNumberLong:
        result = Unwrapped(text, QStringLiteral("NumberLong("));
        break;
    case nfUndefined:
    case nfNormal:
    default:
        result = NormalText(text, fieldValue);
        break;
    }
    result = Dequoted(result, QLatin1Char('\''));
    result = Dequoted(result, QLatin1Char('"'));
    return TrimBlanks(result);
}
