/*
 * Tests for the UTimeText helpers. FieldValueText turns a value into text according to its field
 * type. FormatElapsed and EstimateRemaining format and predict progress times.
 * ExpandFileNamePlaceholders fills #token# date parts in file names, and IsIsoDateTimeText
 * validates ISO date and time text. Each test walks a table of inputs and expected strings.
 */
#include "common/BwTestEnvironment.h"

#include "parsing/UTimeText.h"

#include <gtest/gtest.h>

TEST(TimeTextTest, FieldValueTextByDataType) {
    // Builds a TSQLTimeStamp field by field; by default there is no offset, so only the
    // ftTimeStampOffset rows pass minutes with HasOffset set.
    const auto stampOf = [](int year, int month, int day, int hour, int minute, int second, quint32 fraction,
                            int offsetMinutes = 0, bool hasOffset = false) {
        TSQLTimeStamp s;
        s.Year = year;
        s.Month = month;
        s.Day = day;
        s.Hour = hour;
        s.Minute = minute;
        s.Second = second;
        s.Fraction = fraction;
        s.OffsetMinutes = offsetMinutes;
        s.HasOffset = hasOffset;
        return s;
    };
    // Fraction is in nanoseconds: 5000000 is 5 ms and shows below as ".005".
    const TSQLTimeStamp stamp = stampOf(2020, 1, 5, 9, 5, 7, 5000000);
    const TSQLTimeStamp offset = stampOf(2020, 1, 5, 9, 5, 7, 123000000, 60, true);
    // -(5 * 60 + 30) is -330 minutes, written "-05:30"; justWest at -30 checks that the minus sign
    // stays when the hour part is zero, giving "-00:30".
    const TSQLTimeStamp west = stampOf(2020, 1, 5, 9, 5, 7, 123000000, -(5 * 60 + 30), true);
    const TSQLTimeStamp justWest = stampOf(2020, 1, 5, 9, 5, 7, 123000000, -30, true);
    const QDateTime dateTime(QDate(2020, 1, 5), QTime(9, 5, 7, 120));
    // Timestamps show at least three and up to seven fraction digits: 123456700 ns gives
    // ".1234567" and 0 gives ".000". A QDateTime keeps its milliseconds under ftTimeStamp (".120")
    // but drops them under ftDateTime. A value not of the field's kind comes back as its text, and
    // an empty variant gives an empty string.
    const struct {
        TFieldType Type;
        QVariant Value;
        const char* Expected;
    } cases[] = {
        {ftDate, QDate(2020, 1, 5), "2020-01-05"},
        {ftTime, QTime(21, 5, 7), "21:05:07"},
        {ftDateTime, dateTime, "2020-01-05 09:05:07"},
        {ftTimeStamp, QVariant::fromValue(stamp), "2020-01-05 09:05:07.005"},
        {ftTimeStamp, QVariant::fromValue(stampOf(2020, 1, 5, 9, 5, 7, 123456700)),
         "2020-01-05 09:05:07.1234567"},
        {ftTimeStamp, QVariant::fromValue(stampOf(2020, 1, 5, 9, 5, 7, 0)), "2020-01-05 09:05:07.000"},
        {ftTimeStamp, dateTime, "2020-01-05 09:05:07.120"},
        {ftTimeStampOffset, QVariant::fromValue(offset), "2020-01-05 09:05:07.123 +01:00"},
        {ftTimeStampOffset, QVariant::fromValue(west), "2020-01-05 09:05:07.123 -05:30"},
        {ftTimeStampOffset, QVariant::fromValue(justWest), "2020-01-05 09:05:07.123 -00:30"},
        {ftInteger, QVariant(42), "42"},
        {ftWideString, QVariant(QStringLiteral("abc")), "abc"},
        {ftDate, QVariant(QStringLiteral("not a date")), "not a date"},
        {ftDateTime, QVariant(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTimeText::FieldValueText(c.Type, c.Value), QString::fromUtf8(c.Expected)) << c.Expected;
}

TEST(TimeTextTest, ElapsedAndRemaining) {
    const struct {
        qint64 Milliseconds;
        bool WithMilliseconds;
        const char* Expected;
    } cases[] = {
        {3725000, false, "01:02:05"},    {3725123, true, "01:02:05.123"}, {3725499, false, "01:02:05"},
        {3725500, false, "01:02:06"},    {59500, false, "00:01:00"},      {3599999, false, "01:00:00"},
        {3599999, true, "00:59:59.999"}, {0, false, "00:00:00"},          {-5, true, "00:00:00.000"},
        {360000000, false, "100:00:00"},
    };
    // Seconds round half up from milliseconds: 3725499 stays 01:02:05, 3725500 becomes 01:02:06,
    // and 3599999 rolls to 01:00:00 unless milliseconds are shown. A negative input gives zero,
    // and hours grow past two digits (360000000 ms is 100:00:00).
    for (const auto& c : cases)
        EXPECT_EQ(UTimeText::FormatElapsed(c.Milliseconds, c.WithMilliseconds),
                  QString::fromLatin1(c.Expected));
    // After 10000 ms for 25 of 100 items, the other 75 are estimated at the same rate: 10000 / 25
    // * 75 = 30000. A finished run, no progress yet, or a zero total all give 0.
    EXPECT_EQ(UTimeText::EstimateRemaining(10000, 25, 100), 30000);
    EXPECT_EQ(UTimeText::EstimateRemaining(10000, 100, 100), 0);
    EXPECT_EQ(UTimeText::EstimateRemaining(10000, 0, 100), 0);
    EXPECT_EQ(UTimeText::EstimateRemaining(10000, 25, 0), 0);
}

TEST(TimeTextTest, FileNamePlaceholders) {
    const QDateTime now(QDate(2024, 1, 5), QTime(7, 8, 9));
    // Token letters match without case (#YYYY#, #Hh#, #MI#), and "##" between two tokens closes
    // one and opens the next, so "#YYYY##mm#" gives 202401.
    EXPECT_EQ(UTimeText::ExpandFileNamePlaceholders(QStringLiteral("bad_#YYYY##mm#.txt"), now),
              QStringLiteral("bad_202401.txt"));
    // #mm# is the month (01) while #MI# is the minute (08), and a token may repeat, as #dd# does.
    EXPECT_EQ(UTimeText::ExpandFileNamePlaceholders(QStringLiteral("#dd#-#Hh#-#MI#-#ss#-#yyyy#-#dd#"), now),
              QStringLiteral("05-07-08-09-2024-05"));
    EXPECT_EQ(UTimeText::ExpandFileNamePlaceholders(QStringLiteral("plain.txt"), now),
              QStringLiteral("plain.txt"));
    // An unknown token such as #b# is left in the name as written.
    EXPECT_EQ(UTimeText::ExpandFileNamePlaceholders(QStringLiteral("a#b#c.txt"), now),
              QStringLiteral("a#b#c.txt"));
    // Without a time argument the current time is used, so only the four-character length of the
    // year is checked.
    const QString today = UTimeText::ExpandFileNamePlaceholders(QStringLiteral("#yyyy#"));
    EXPECT_EQ(today.size(), 4);
}

TEST(TimeTextTest, IsoDateTimeTexts) {
    // Accepted: a date, a date and time, a bare time with fraction, up to nine fraction digits,
    // and an optional space plus ±hh:mm offset. Leap days follow the calendar, so 2024-02-29
    // passes.
    for (const char* text : {"2024-01-02", "2024-02-29 23:59:59", "0001-01-01 00:00:00.0000000", "10:30:00.05",
                             "9999-12-31 23:59:59.999999999 -14:00", "2024-01-02 03:04:05 +05:30"})
        EXPECT_TRUE(UTimeText::IsIsoDateTimeText(QString::fromLatin1(text))) << text;
    // Rejected: invalid days such as 2023-02-29, unpadded fields, the T separator, hour 24, an
    // empty or ten-digit fraction, an offset without a colon, a time without seconds, a trailing
    // space, year zero, slash dates and empty text.
    for (const char* text : {"", "2024-02-30", "2023-02-29", "2024-1-02", "2024-01-02T03:04:05", "2024-01-02 24:00:00",
                             "2024-01-02 03:04:05.", "2024-01-02 03:04:05.1234567890", "2024-01-02 03:04:05 +0530",
                             "10:30", "2024-01-02 ", "0000-00-00 00:00:00.0", "1/2/2024"})
        EXPECT_FALSE(UTimeText::IsIsoDateTimeText(QString::fromLatin1(text))) << text;
}
