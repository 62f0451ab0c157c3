/*
 * Supplies the shared behaviour of write executors: no-op defaults for `Flush` and `BeginRow`, a
 * once-per-column warning when per-value types cannot be kept, a capped error log, detection of a
 * lost connection, and statement error formatting. It also holds the binding path used by the
 * executors. `BindKindOf` turns a column's field type into a bind kind, `ParamTypeOf` picks the
 * parameter type for that kind, and `BindValue` converts a text value by that kind into one item
 * of a parameter, using `FCreator` for number and date parsing. `BindValue` therefore needs
 * `FCreator` set before the first call.
 */
#include "writers/UDBWriteExecutor.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniParams.h"
#include "db/UUniQuery.h"
#include "db/UUniTypes.h"
#include "log/ULog.h"
#include "parsing/UNumberFormatParser.h"
#include "writers/USqlCreator.h"
#include "writers/USqlLiteralRules.h"

#include <QLocale>

void TDBWriteExecutor::Flush() {}

void TDBWriteExecutor::BeginRow() {}

void TDBWriteExecutor::SetValueType(int row, int column, const QString& type) {
    Q_UNUSED(row);
    // Each column warns once only: the set remembers logged columns, and an empty type, a missing
    // creator or a column that does not keep value types never warns.
    if (type.isEmpty() || !FCreator || !FCreator->KeepsValueTypes(column) || FUntypedColumnsLogged.contains(column))
        return;
    FUntypedColumnsLogged.insert(column);
    TLog::Global().Warn(QStringLiteral("The column %1 keeps the type of each value (%2), but its values are written as "
                                       "parameters of one type: their own types (such as %3) are not kept.")
                            .arg(FCreator->Helper()->QuoteName(FCreator->FieldName(column)),
                                 FCreator->TypeText(column), type));
}

void TDBWriteExecutor::SetQuery(TUniQuery* query) {
    FQuery = query;
}

void TDBWriteExecutor::RecordError(int row, const QString& message, const QString& statement) {
    // After 50 entries one marker line is added and the count moves to 51, so every later call
    // returns without adding text or logging; the texts hold at most 51 lines.
    if (ErrorEntryCount == 50) {
        ErrorTexts << QStringLiteral("Write Error Count>50");
        ++ErrorEntryCount;
    }
    if (ErrorEntryCount > 50)
        return;
    const QString entry = QStringLiteral("At: ") + QString::number(row) + QStringLiteral(", ") + message +
                          QStringLiteral("\r\n") + statement;
    ErrorTexts << entry;
    TLog::Global().Error(entry);
    ++ErrorEntryCount;
}

QString TDBWriteExecutor::GetErrorText() const {
    QString text;
    for (const QString& line : ErrorTexts)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool TDBWriteExecutor::ConnectionLost(const Exception& error) const {
    if (const auto* driverError = dynamic_cast<const EUniError*>(&error); driverError && driverError->ConnectionLost())
        return true;
    // Without a query or a connection, only the driver error's own flag can report a lost
    // connection.
    return FQuery && FQuery->Connection() && FQuery->Connection()->ConnectionDead();
}

QString TDBWriteExecutor::StatementErrorText(const QString& sql, const QString& message) {
    QString text;
    QString normalized = sql;
    // CR LF is replaced first so that it turns into one line break rather than two.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // Drops one trailing empty line, e.g. "a\r\nb\r\n" splits to a, b and "" and ends as
    // "a\r\nb\r\n", then a blank line and the message.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text + QStringLiteral("\r\n") + message;
}

TDBWriteExecutor::TBindKind TDBWriteExecutor::BindKindOf(TFieldType type, bool singlePrecision) {
    // Checked before the switch, so `ftFloat` with `singlePrecision` binds as Single and
    // `ftSingle` never reaches the Float case.
    if (type == ftSingle || (type == ftFloat && singlePrecision))
        return TBindKind::Single;
    if (IsBinaryFieldType(type))
        return TBindKind::Binary;
    switch (type) {
    case ftBoolean:
        return TBindKind::Boolean;
    case ftFloat:
    case ftSingle:
    case ftExtended:
        return TBindKind::Float;
    case ftBCD:
    case ftCurrency:
        return TBindKind::ExactNumber;
    case ftFMTBcd:
        return TBindKind::ExactText;
    case ftDate:
        return TBindKind::Date;
    case ftDateTime:
    case ftTimeStamp:
        return TBindKind::Timestamp;
    case ftTime:
    case ftTimeStampOffset:
        return TBindKind::DateText;
    default:
        break;
    }
    // Integer types not named in the switch are caught here; any remaining type binds as text.
    if (IsIntegerFieldType(type))
        return TBindKind::Integer;
    return TBindKind::Text;
}

TFieldType TDBWriteExecutor::ParamTypeOf(TBindKind kind, TFieldType type) {
    switch (kind) {
    case TBindKind::Integer:
        return ftLargeint;
    case TBindKind::Float:
    case TBindKind::Single:
        return ftFloat;
    case TBindKind::ExactNumber:
    // Exact numbers keep the field's own type, so their text value is read by the column's exact
    // type rather than through a double.
    case TBindKind::ExactText:
        return type;
    case TBindKind::Boolean:
        return ftBoolean;
    case TBindKind::Date:
        return ftDate;
    case TBindKind::Timestamp:
        return ftTimeStamp;
    case TBindKind::Binary:
        return ftBlob;
    case TBindKind::DateText:
    case TBindKind::Text:
        break;
    }
    return ftWideString;
}

bool TDBWriteExecutor::ReadBoolean(const QString& text, bool& value) {
    const QString t = text.trimmed().toLower();
    // Words are compared after trimming and lowercasing, so " Yes " counts as true.
    if (t == QLatin1String("true") || t == QLatin1String("y") || t == QLatin1String("yes") ||
        t == QString(QChar(0x662F))) {
        value = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("n") || t == QLatin1String("no") ||
        t == QString(QChar(0x5426))) {
        value = false;
        return true;
    }
    bool ok = false;
    // Any other text must be a C-locale number: "2" gives true, "0.0" false, and "abc" fails,
    // leaving `value` untouched.
    const double number = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    value = number != 0;
    return true;
}

void TDBWriteExecutor::BindValue(TUniParam& param, int item, int column, TBindKind kind, const QString& value,
                                 bool stripParentheses, bool zeroDatesAreNull) {
    switch (kind) {
    case TBindKind::Binary: {
        QByteArray bytes;
        // The error quotes at most the first 100 characters of the value.
        if (!HexToBytes(value.trimmed(), bytes))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid hexadecimal binary value").arg(value.left(100)));
        param.SetAsBytes(item, bytes);
        return;
    }
    case TBindKind::Boolean: {
        // Booleans and numbers take the empty marker (after trimming) as NULL; binary and text
        // values have no such case.
        if (TSqlLiteralRules::IsEmptyMarker(value.trimmed())) {
            param.SetNull(item);
            return;
        }
        bool flag = false;
        if (!ReadBoolean(value, flag))
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(value));
        param.SetAsBoolean(item, flag);
        return;
    }
    case TBindKind::Integer:
    case TBindKind::Float:
    case TBindKind::Single:
    case TBindKind::ExactNumber: {
        QString text = value.trimmed();
        if (TSqlLiteralRules::IsEmptyMarker(text)) {
            param.SetNull(item);
            return;
        }
        if (stripParentheses)
            text = TSqlLiteralRules::InsideParentheses(text);
        // The statement-text form: plain digits with a point, whatever the regional settings, read
        // below without any binary rounding of whole and exact numbers.
        const QString number = FCreator->ParseNumber(column, text, TNumberFormatParser::TargetSQL);
        bool ok = false;
        if (kind == TBindKind::Integer) {
            // Fails for text with a point or outside the 64-bit range, e.g. "1.0" or
            // "9223372036854775808".
            const qint64 whole = number.toLongLong(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
            param.SetAsLargeInt(item, whole);
        } else if (kind == TBindKind::Float) {
            double real = 0;
            // The plain reader is tried first; the C-locale reader covers the forms it does not
            // take.
            ok = ReadPlainDouble(number, real);
            if (!ok)
                real = QLocale::c().toDouble(number, &ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value));
            param.SetAsFloat(item, real);
        } else if (kind == TBindKind::Single) {
            float real = 0;
            ok = ReadSingle(number, real);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value));
            // Rounded to single precision first, so the double sent holds the float's value.
            param.SetAsFloat(item, double(real));
        } else {
            // Sent as text after the literal check, so the digits reach the server without binary
            // rounding.
            if (!TSqlLiteralRules::IsNumberLiteral(number))
                throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(value));
            param.SetAsString(item, number);
        }
        return;
    }
    case TBindKind::Date:
    case TBindKind::Timestamp:
    case TBindKind::DateText: {
        // With `zeroDatesAreNull` the trimmed text goes to the creator's null-date test; otherwise
        // only the empty marker, on the untrimmed value, gives NULL.
        const QString text = zeroDatesAreNull ? value.trimmed() : value;
        if (zeroDatesAreNull ? FCreator->IsNullDateValue(column, text) : TSqlLiteralRules::IsEmptyMarker(value)) {
            param.SetNull(item);
            return;
        }
        const QString dateText = FCreator->GetDateText(column, text);
        // A date the access layer reads itself travels as a date structure, which no language of the
        // server reads; every other text goes in the spelling that the server reads alike in every
        // language.
        TSQLTimeStamp stamp;
        // DateText values always take the neutral spelling, as does any date with year 0 or below,
        // an offset, or text that does not parse.
        if (kind != TBindKind::DateText && TSQLTimeStamp::Parse(dateText, stamp) && stamp.Year > 0 &&
            !stamp.HasOffset)
            param.SetAsString(item, dateText);
        else
            param.SetAsString(item, FCreator->NeutralDateText(column, dateText));
        return;
    }
    case TBindKind::ExactText:
    case TBindKind::Text:
        // Text values pass as given: not trimmed, and with no NULL marker.
        param.SetAsString(item, value);
        return;
    }
}
