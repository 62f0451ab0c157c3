#pragma once

#include "parsing/UDateFormatParser.h"

// The date format parser of SQLite targets. SQLite keeps dates as text and reads only the ISO
// forms, so every recognised value is rewritten in full from its format's capture groups into
// "yyyy-mm-dd", "hh:nn:ss" or "yyyy-mm-dd hh:nn:ss", followed by "." and the fraction digits as
// written when the format has a fraction. Month words (local or English) become numbers, AM/PM
// words move the hour onto the 24-hour clock, two-digit years become 20yy, and weekdays, time zones
// and the ISODate wrapper are dropped. A value that does not match its format is passed on
// unchanged. Display names are the format names themselves.
class TSqliteDateFormatParser : public TDateFormatParser {
    BW_CLASS(TSqliteDateFormatParser)
public:
    TSqliteDateFormatParser();

protected:
    // Registers every format except the three spreadsheet serial formats, which the base converts
    // into ISO text already.
    void RegisterRewriteFormats() override;
    void RewriteForTarget() override;
};
