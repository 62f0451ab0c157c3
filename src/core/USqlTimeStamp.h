#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// A date, time or timestamp with its full fraction (nanoseconds) and an optional offset from UTC, as
// read from ISO text ("2024-01-02 03:04:05.1234567 +01:00"). Dates and times alone leave the other
// part zero.
struct TSQLTimeStamp {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    quint32 Fraction = 0;    // nanoseconds
    int FractionDigits = 0;  // the digits the text gave, 0 to 9
    bool HasOffset = false;
    int OffsetMinutes = 0;

    // Reads "yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss[.f...]]" (also with "T"), "hh:mm[:ss[.f...]]", each
    // optionally followed by an offset "+hh:mm", "-hh:mm" or "Z". Returns false for anything else,
    // including dates that do not exist.
    static bool Parse(const QString& text, TSQLTimeStamp& result);
    // "yyyy-mm-dd hh:mm:ss" with `fractionDigits` (0 to 9) fraction digits after a point, and the
    // offset when there is one.
    QString ToText(int fractionDigits) const;
    // The date-time in local time (milliseconds kept, finer fraction dropped); an offset, when given,
    // is honoured.
    QDateTime ToDateTime() const;
    static TSQLTimeStamp FromDateTime(const QDateTime& value);
};
