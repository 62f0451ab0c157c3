#pragma once

#include "core/UFieldDataType.h"

#include <QString>
#include <optional>

// SQL Server reads most spellings of a date by the session's language and DATEFORMAT: under British,
// German or French '2022-05-06 10:00:00' is 5 June in a datetime column, and '2022-05-30 ...' is out of
// range. The spellings below are read alike by every language and DATEFORMAT, each for its type:
//
//   date                         yyyy-mm-dd
//   datetime                     yyyymmdd hh:mm:ss.mmm      (three fraction digits); yyyymmdd
//   smalldatetime                yyyymmdd hh:mm:ss[.fff]; yyyymmdd
//   datetime2, datetimeoffset    yyyy-mm-ddThh:mm:ss[.f...][+hh:mm]; yyyy-mm-dd
//   time                         hh:mm:ss[.f...]
//   unknown type                 as datetime2, a date alone as yyyymmdd
//
// For datetime and smalldatetime the date without separators is the form that convert() reads on
// every server this system meets; the ISO form with "T" is language-neutral too, but some servers
// that speak T-SQL refuse it inside convert().
namespace UMsSqlDateText {

enum class TKind { Unknown, Date, Time, DateTime, SmallDateTime, DateTime2, DateTimeOffset };

// The kind of a column of type `typeText` ("datetime2(3)", any letter case); `fieldType` decides
// when the type text names none of SQL Server's date and time types.
TKind KindOf(const QString& typeText, TFieldType fieldType);

// `text` in the language-neutral spelling of `kind`. `text` is read as SQL Server reads it under
// us_english, the order the date format parser prepares its texts for: year first when the first
// number has four digits, otherwise month, day, year (a two-digit year by the default cutoff: up to 49
// in this century); the time in 12 or 24 hours, with a fraction after "." or milliseconds after ":";
// an offset (+hh:mm, +hhmm, +hh, Z) kept for datetimeoffset and unknown columns only.
//
// The numbers are not checked against the calendar: a date that does not exist stays one in the new
// spelling, which every language refuses. A datetime value with more than three fraction digits is
// rounded to the type's 1/300 second as the server rounds a finer value; a smalldatetime value to the
// millisecond. Nothing for a text that is not one of these shapes, for an offset where the type keeps
// none, and for a date where the type holds only a time.
std::optional<QString> NeutralText(const QString& text, TKind kind);

} // namespace UMsSqlDateText
