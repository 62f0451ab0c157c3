#pragma once

#include "parsing/UDateFormatParser.h"

#include <QHash>
#include <QRegularExpression>

// The date format parser of SQL Server targets. It rearranges values whose day comes before the
// month, or whose parts the server would not read, into year-month-day order (or month-day-year
// for the two-digit-year formats without a time), turns month words into numbers, translates local
// AM/PM words, and removes weekday names, time zones and the ISODate wrapper. Formats that the
// server reads as they stand pass through unchanged.
//
// Display names replace "hh24" by "hh" and then every "f" by "n" ("yyyy-mm-dd hh:mi:ss.nnn").
class TMsSqlDateFormatParser : public TDateFormatParser {
    BW_CLASS(TMsSqlDateFormatParser)
public:
    TMsSqlDateFormatParser();

    QString DisplayFormatName(const QString& formatName) const override;
    // Only datetimeoffset reads a text with an offset from UTC ("2020-01-15 10:00:00+05:30"); datetime
    // refuses it, so for the other types the value is prepared and its zone handled like any other.
    bool ReadsIsoText(bool hasOffset, TFieldType fieldType) const override;

protected:
    // Registers the 42 formats of the rewrite table, in table order.
    void RegisterRewriteFormats() override;
    void RewriteForTarget() override;
    // The six normalising steps: local month names, month words to numbers, local AM/PM words, the
    // ISODate wrapper, the time zone, the weekday.
    void NormalizeText() override;

private:
    QHash<QString, int> FRewriteIndex; // lower-cased format name -> rewrite rule
};
