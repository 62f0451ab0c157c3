#include "common/BwTestEnvironment.h"

#include "parsing/UMsSqlDateText.h"

#include <gtest/gtest.h>

using UMsSqlDateText::TKind;

namespace {

struct TNeutralCase {
    const char* Text;
    TKind Kind;
    const char* Expected; // nullptr: the text is none of the shapes, and stays as it is
};

// Every date, time and date-time spelling the date format parser hands on, for each type: the result
// is read alike by every language and DATEFORMAT of SQL Server.
const TNeutralCase NeutralCases[] = {
    // The text that SQL Server reads year-day-month under British, German or French.
    {"2022-05-06 10:00:00.000", TKind::DateTime, "20220506 10:00:00.000"},
    {"2022-05-30 10:00:00", TKind::DateTime, "20220530 10:00:00.000"},
    {"2022-05-06", TKind::DateTime, "20220506"},
    {"2022-05-06 10:00:29.999", TKind::SmallDateTime, "20220506 10:00:29.999"},
    {"2022-05-06 10:00", TKind::SmallDateTime, "20220506 10:00:00"},
    {"2022-05-06", TKind::SmallDateTime, "20220506"},
    {"2022-05-06", TKind::Date, "2022-05-06"},
    {"2022-05-06 10:11:12", TKind::Date, "2022-05-06"},
    {"2022-05-06 10:00:00.1234567", TKind::DateTime2, "2022-05-06T10:00:00.1234567"},
    {"2022-05-06T10:00:00", TKind::DateTime2, "2022-05-06T10:00:00"},
    {"2022-05-06", TKind::DateTime2, "2022-05-06"},
    {"2022-05-06 10:00:00.0500000 +05:30", TKind::DateTimeOffset, "2022-05-06T10:00:00.0500000+05:30"},
    {"2022-05-06 10:00:00-0330", TKind::DateTimeOffset, "2022-05-06T10:00:00-03:30"},
    {"2022-05-06T10:00:00Z", TKind::DateTimeOffset, "2022-05-06T10:00:00Z"},
    {"2022-05-06 10:00:00", TKind::DateTimeOffset, "2022-05-06T10:00:00"},
    {"10:30:00.1234567", TKind::Time, "10:30:00.1234567"},
    {"2022-05-06 10:30:00", TKind::Time, "10:30:00"},
    {"10:30", TKind::DateTime, "10:30:00"},
    {"2022-05-06 10:00:00", TKind::Unknown, "2022-05-06T10:00:00"},
    {"2022-05-06", TKind::Unknown, "20220506"},
    // Month first, as us_english reads the parser's month-day-year texts; two-digit years by the
    // default cutoff.
    {"01-15-2020", TKind::DateTime, "20200115"},
    {"01/15/2020 10:30:00", TKind::DateTime, "20200115 10:30:00.000"},
    {"1/5/2020", TKind::Date, "2020-01-05"},
    {"01/15/49", TKind::Date, "2049-01-15"},
    {"01/15/50", TKind::Date, "1950-01-15"},
    {"2020/01/15   03:30:00 PM", TKind::DateTime, "20200115 15:30:00.000"},
    {"2020-01-15 12:05 AM", TKind::DateTime2, "2020-01-15T00:05:00"},
    {"2020-01-15 12:05pm", TKind::DateTime2, "2020-01-15T12:05:00"},
    {"2020.1.15", TKind::Date, "2020-01-15"},
    {"20200115", TKind::Date, "2020-01-15"},
    {"200115", TKind::Date, "2020-01-15"},
    {"20200115 10:30:00", TKind::DateTime2, "2020-01-15T10:30:00"},
    // Milliseconds after a colon count thousandths.
    {"2020-1-15 10:30:00:5", TKind::DateTime, "20200115 10:30:00.005"},
    {"2020-1-15 10:30:00:123", TKind::DateTime2, "2020-01-15T10:30:00.123"},
    // datetime keeps steps of 1/300 s: a finer fraction is rounded as the server rounds it, carrying
    // into the next day.
    {"2020-01-15 10:30:00.1234567", TKind::DateTime, "20200115 10:30:00.123"},
    {"2020-01-15 10:30:00.0016", TKind::DateTime, "20200115 10:30:00.000"},
    {"2020-01-15 10:30:00.0017", TKind::DateTime, "20200115 10:30:00.003"},
    {"2020-01-15 10:30:00.0050", TKind::DateTime, "20200115 10:30:00.007"},
    {"2020-12-31 23:59:59.9986", TKind::DateTime, "20210101 00:00:00.000"},
    {"2020-12-31 23:59:59.99949", TKind::SmallDateTime, "20201231 23:59:59.999"},
    {"2020-12-31 23:59:59.9995", TKind::SmallDateTime, "20210101 00:00:00.000"},
    // Dates that do not exist stay so, for every language to refuse.
    {"15/01/2020", TKind::DateTime, "20201501"},
    {"2020-02-30 10:00:00", TKind::DateTime, "20200230 10:00:00.000"},
    // Offsets only where the type keeps one; dates only where it holds one; other shapes unchanged.
    {"2022-05-06 10:00:00+05:30", TKind::DateTime, nullptr},
    {"2022-05-06", TKind::Time, nullptr},
    {"10:30", TKind::Date, nullptr},
    {"1 15 2020 10:30am", TKind::DateTime, nullptr},
    {"Jan 15 2020", TKind::DateTime, nullptr},
    {"20200115103000", TKind::DateTime, nullptr},
    {"2020-01-15 garbage", TKind::DateTime, nullptr},
    {"13:00 PM", TKind::DateTime, nullptr},
    {"", TKind::DateTime, nullptr},
};

class NeutralTextTest : public ::testing::TestWithParam<TNeutralCase> {};

TEST_P(NeutralTextTest, SpellsEveryDateAsEveryLanguageReadsIt) {
    const TNeutralCase& c = GetParam();
    const std::optional<QString> result = UMsSqlDateText::NeutralText(QString::fromLatin1(c.Text), c.Kind);
    if (!c.Expected)
        EXPECT_FALSE(result.has_value()) << c.Text << " -> " << result.value_or(QString()).toStdString();
    else
        EXPECT_EQ(result.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.Expected)) << c.Text;
}

INSTANTIATE_TEST_SUITE_P(AllShapes, NeutralTextTest, ::testing::ValuesIn(NeutralCases));

TEST(MsSqlDateTextTest, KindOfTypeText) {
    EXPECT_EQ(UMsSqlDateText::KindOf(QStringLiteral("DateTime2(3)"), ftUnknown), TKind::DateTime2);
    EXPECT_EQ(UMsSqlDateText::KindOf(QStringLiteral("smalldatetime"), ftDateTime), TKind::SmallDateTime);
    EXPECT_EQ(UMsSqlDateText::KindOf(QStringLiteral("datetimeoffset(7)"), ftUnknown), TKind::DateTimeOffset);
    EXPECT_EQ(UMsSqlDateText::KindOf(QStringLiteral(" time (7)"), ftUnknown), TKind::Time);
    EXPECT_EQ(UMsSqlDateText::KindOf(QString(), ftDateTime), TKind::DateTime);
    EXPECT_EQ(UMsSqlDateText::KindOf(QStringLiteral("nvarchar(20)"), ftWideString), TKind::Unknown);
}

} // namespace
