#pragma once

#include "core/UFieldDataType.h"
#include "core/UObjects.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TDateFormatParser;

// What a table date format matcher needs to know about the destination table: the data type of
// each column and the table's date format parser. The table structure implements it.
class TDateColumnSource {
public:
    virtual ~TDateColumnSource() = default;

    // The field data type of the column `fieldName`, or nothing when the table has no such column.
    virtual std::optional<TFieldType> FieldDataTypeOf(const QString& fieldName) const = 0;
    // The table's date format parser; may be null. Not owned by the caller.
    virtual TDateFormatParser* DateFormatParser() const = 0;
};

// Chooses the date format to preset for a destination column and the formats to offer for it. The
// base matcher is disabled and matches nothing; `TTableDateFormatMatcher` serves table
// destinations.
class TDateFormatMatcher : public TObject {
    BW_CLASS(TDateFormatMatcher)
public:
    // The parser the matcher uses; none in the base.
    virtual TDateFormatParser* GetParser() const;
    // The format of column `columnIndex` over the sample `rows`: the parser's column detection, or
    // empty without a parser.
    virtual QString DetectColumn(int columnIndex, const QList<QStringList>& rows) const;
    virtual bool IsEnabled() const;
    virtual bool IsDateField(const QString& fieldName) const;

    // The display-form format to preset for `fieldName`, detected from column `columnIndex` of
    // `rows`; empty unless the matcher is enabled, the field is a date field and a parser is
    // present.
    QString Match(const QString& fieldName, int columnIndex, const QList<QStringList>& rows) const;
    // The parser's choice list ("Auto Detect" and the display names); empty without a parser.
    QStringList FormatList() const;
};

// The matcher of table destinations: enabled, using the table's parser, and treating every column
// of the date-time group (date, time, date-time, timestamp, timestamp with offset) as a date field.
// A column the table does not have is not a date field. The source is borrowed and must outlive
// the matcher.
class TTableDateFormatMatcher : public TDateFormatMatcher {
    BW_CLASS(TTableDateFormatMatcher)
public:
    explicit TTableDateFormatMatcher(const TDateColumnSource* source) : FSource(source) {}

    TDateFormatParser* GetParser() const override;
    bool IsEnabled() const override { return true; }
    bool IsDateField(const QString& fieldName) const override;

private:
    const TDateColumnSource* FSource; // not owned
};
