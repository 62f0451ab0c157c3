/*
 * Hands a destination column's sample rows to a date format parser. `Match` goes on only when
 * `IsEnabled`, `IsDateField` and `GetParser` all agree. The base says no to each, so it gives
 * empty results, while the table matcher asks its borrowed source for the parser and the column
 * type.
 */
#include "parsing/UDateFormatMatcher.h"

#include "parsing/UDateFormatParser.h"

TDateFormatParser* TDateFormatMatcher::GetParser() const {
    return nullptr;
}

QString TDateFormatMatcher::DetectColumn(int columnIndex, const QList<QStringList>& rows) const {
    TDateFormatParser* parser = GetParser();
    return parser ? parser->DetectColumnFormat(rows, columnIndex) : QString();
}

bool TDateFormatMatcher::IsEnabled() const {
    return false;
}

bool TDateFormatMatcher::IsDateField(const QString&) const {
    return false;
}

QString TDateFormatMatcher::Match(const QString& fieldName, int columnIndex,
                                  const QList<QStringList>& rows) const {
    if (!IsEnabled() || !IsDateField(fieldName) || !GetParser())
        return QString();
    return DetectColumn(columnIndex, rows);
}

QStringList TDateFormatMatcher::FormatList() const {
    TDateFormatParser* parser = GetParser();
    return parser ? parser->FormatList() : QStringList();
}

TDateFormatParser* TTableDateFormatMatcher::GetParser() const {
    return FSource ? FSource->DateFormatParser() : nullptr;
}

bool TTableDateFormatMatcher::IsDateField(const QString& fieldName) const {
    if (!FSource)
        return false;
    // A column the source lacks gives an empty optional and so is not a date field.
    const std::optional<TFieldType> type = FSource->FieldDataTypeOf(fieldName);
    return type.has_value() && IsDateTimeFieldType(*type);
}
