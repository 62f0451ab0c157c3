#pragma once

#include "core/UFieldDataType.h"
#include "core/USqlTimeStamp.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The text forms of date and time values, elapsed times and file-name placeholders.
namespace UTimeText {
// "yyyy-mm-dd".
QString DateText(const QDate& date);
// "hh:nn:ss" on the 24-hour clock.
QString TimeText(const QTime& time);
// "yyyy-mm-dd hh:nn:ss", without fractions of a second.
QString DateTimeText(const QDateTime& dateTime);
// "yyyy-mm-dd hh:nn:ss" followed by "." and the fraction of a second in decimal digits, at least
// three and as many as the fraction needs (".123", ".005", ".1234567"). The offset is not written.
QString TimeStampText(const TSQLTimeStamp& stamp);
// `TimeStampText`, a blank and the offset as a signed "+hh:mm" or "-hh:mm" (`OffsetMinutes`, also
// when `HasOffset` is not set).
QString TimeStampOffsetText(const TSQLTimeStamp& stamp);

// The text of a field value read from the source, by the field's data type: the forms above for
// ftDate, ftTime, ftDateTime, ftTimeStamp (a `TSQLTimeStamp`, or a date-time) and ftTimeStampOffset
// (a `TSQLTimeStamp` with its offset); for every other type, and for values the forms cannot take, the
// value's own text conversion. A null value gives the empty text.
QString FieldValueText(TFieldType dataType, const QVariant& value);

// Whether `text` is, exactly, an ISO date "yyyy-mm-dd", time "hh:nn:ss" or date-time
// "yyyy-mm-dd hh:nn:ss", the times with an optional fraction ("." and 1 to 9 digits) and the
// date-times also with an optional offset (" +hh:mm" or " -hh:mm"), each part in its range. A quick
// test for the texts that databases give, without any allocation.
bool IsIsoDateTimeText(const QString& text);

// `milliseconds` as hours, minutes and seconds of at least two digits each, joined by ":"
// ("01:02:05"); hours beyond 99 print in full. Without `withMilliseconds` the time is rounded to
// the nearest whole second first; with it the seconds are cut and the milliseconds follow after
// "." as three digits ("01:02:05.123"). Negative counts are shown as zero.
QString FormatElapsed(qint64 milliseconds, bool withMilliseconds);

// The milliseconds still to go when `done` of `all` items took `elapsedMilliseconds`:
// elapsed / (done / all) - elapsed; 0 when `done` or `all` is 0.
qint64 EstimateRemaining(qint64 elapsedMilliseconds, qint64 done, qint64 all);

// `fileName` with the placeholders "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any letter
// case) replaced by the year, month, day, hour (00-23), minute and second of `now`, all but the
// year as two digits. A name without "#" is returned unchanged.
QString ExpandFileNamePlaceholders(const QString& fileName, const QDateTime& now);
// The same with one reading of the local clock.
QString ExpandFileNamePlaceholders(const QString& fileName);
} // namespace UTimeText
