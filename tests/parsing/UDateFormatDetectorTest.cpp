#include "common/BwTestEnvironment.h"

#include "parsing/UDateFormatDetector.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One row of the format table: its number, its name and a sample text that detects as it.
struct TFormatSample {
    int Number;
    const char* Name;
    const char* Sample;
};

// Every row of the table is reachable: for each one a text exists that no earlier row claims. The
// samples of rows that share a shape with an earlier row show what it takes to get past that row
// (a day above 12, a first field above 31, a blank instead of an AM word).
const TFormatSample FormatSamples[] = {
    {1, "dd/mon/yyyy:hh24:mi:ss TZR", "15/Jan/2020:10:30:00 +0100"},
    {2, "mon dd yyyy hh:miAM", "Jan 15 2020 10:30AM"},
    {3, "mm/dd/yyyy", "01/15/2020"},
    {4, "yyyy.mm.dd", "2020.01.15"},
    {5, "dd/mm/yyyy", "15/01/2020"},      // a day above 12: "mm/dd/yyyy" comes first
    {6, "dd.mm.yyyy", "15.01.2020"},
    {7, "dd-mm-yyyy", "15-01-2020"},
    {8, "dd mon yyyy", "15 Jan 2020"},
    {9, "mon dd, yyyy", "Jan 15, 2020"},
    {10, "hh24:mi:ss", "10:30:00"},
    {11, "mon dd yyyy hh:mi:ss:fffAM", "Jan 15 2020 10:30:00:123AM"},
    {12, "mm-dd-yyyy", "01-15-2020"},     // a day above 12: "dd-mm-yyyy" comes first
    {13, "yyyy/mm/dd", "2020/01/15"},
    {14, "yyyymmdd", "20200115"},
    {15, "yyyymmddhh24miss", "20200115103000"},
    {16, "dd mon yyyy hh24:mi:ss:fff", "15 Jan 2020 10:30:00:123"},
    {17, "hh24:mi:ss:fff", "10:30:00:123"},
    {18, "hh24:mi:ss AM", "10:30:00 PM"},
    {19, "yyyy-mm-dd hh24:mi:ss", "2020-01-15 10:30:00"},
    {20, "yyyy-mm-dd hh24:mi", "2020-01-15 10:30"},
    {21, "yyyymmdd hh24:mi:ss", "20200115 10:30:00"},
    {22, "yyyy-mm-dd hh24:mi:ss.f", "2020-01-15 10:30:00.1"},
    {23, "yyyy-mm-dd hh24:mi:ss.ff", "2020-01-15 10:30:00.12"},
    {24, "yyyy-mm-dd hh24:mi:ss.fff", "2020-01-15 10:30:00.123"},
    {25, "yyyy-mm-ddThh24:mi:ss.fff", "2020-01-15T10:30:00.123"},
    {26, "yyyy.mm.dd hh24:mi:ss.fff", "2020/01/15 10:30:00.123"}, // "-" would fall to row 24
    {27, "yyyy mm dd hh24:mi:ss", "2020 01 15 10:30:00"},
    {28, "mm/dd/yy", "01/15/20"},
    {29, "yy.mm.dd", "20.01.15"},
    {30, "dd/mm/yy", "15/01/20"},         // a first field above 12: "mm/dd/yy" comes first
    {31, "dd.mm.yy", "15.01.45"},         // a last field above 31: "yy.mm.dd" comes first
    {32, "dd-mm-yy", "15-01-20"},
    {33, "dd mon yy", "15 Jan 20"},
    {34, "mon dd, yy", "Jan 15, 20"},
    {35, "mm-dd-yy", "01-15-20"},         // a middle field above 12: "dd-mm-yy" comes first
    {36, "yy/mm/dd", "45/01/15"},         // a first field above 31: "dd/mm/yy" comes first
    {37, "yymmdd", "200115"},
    {38, "yyyymm", "202001"},             // "yymmdd" takes 2001 as a month and fails
    {39, "yyyy-mm", "2020-01"},
    {40, "mm/dd/yy hh:mi:ss AM", "01/15/20 10:30:00 PM"},
    {41, "yyyy-mm-dd", "2020-01-15"},
    {42, "dd/mm/yyyy hh24:mi:ss", "15/01/2020 10:30:00"},
    {43, "mm.dd.yyyy hh24.mi.ss", "01.15.2020 10.30.00"},
    {44, "yyyy/mm/dd hh24:mi", "2020/01/15 10:30"},
    {45, "dd/mm/yyyy hh24:mi", "15/01/2020 10:30"},
    {46, "dd-mon-yy", "15-Jan-20"},
    {47, "yyyy/mm/dd AM hh:mi:ss", "2020/01/15 PM 03:30:00"},
    {48, "yyyy-mm-dd AM hh:mi:ss", "2020-01-15 PM 03:30:00"},
    {49, "yyyy-mm-dd-hh24.mi.ss.ffffff", "2020-01-15-10.30.00.123456"},
    {50, "yyyy-mm-dd hh24:mi:ss.ffffff", "2020-01-15 10:30:00.123456"},
    {51, "yyyy-mm-dd hh24:mi:ss.fffffff", "2020-01-15 10:30:00.1234567"},
    {52, "yyyy-mm-dd hh24:mi:ss.fffffffff", "2020-01-15 10:30:00.123456789"},
    {53, "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2020-01-15 10:30:00.1234567 +01:00"},
    {54, "yyyy-mm-dd hh24:mi:ss.ffffffTZR", "2020-01-15 10:30:00.123456+01:00"},
    {55, "dy, dd mon yyyy", "Wed, 15 Jan 2020"},
    {56, "dy, dd mon yyyy hh24:mi:ss TZR", "Wed, 15 Jan 2020 10:30:00 +0100"},
    {57, "dy mon dd yyyy hh24:mi:ss GMTTZR", "Wed Jan 15 2020 10:30:00 GMT+0100"},
    {58, "dy mon dd hh24:mi:ss TZR yyyy", "Wed Jan 15 10:30:00 +0100 2020"},
    {59, "ISODate", "ISODate(\"2020-01-15T10:30:00Z\")"},
    {60, "yyyy-mm-dd hh24:mi:ssTZR", "2020-01-15 10:30:00+01:00"},
    {61, "yyyy-mm-dd hh24:mi:ssZ", "2020-01-15 10:30:00Z"},
    {62, "yyyy-mm-ddThh24:mi:ssZ", "2020-01-15T10:30:00Z"},
    {63, "yyyy-mm-ddThh24:mi:ss.fffZ", "2020-01-15T10:30:00.123Z"},
    {64, "yyyy-mm-ddThh24:mi:ss.ffffffZ", "2020-01-15T10:30:00.123456Z"},
    {65, "yyyy-mm-ddThh24:mi:ss.ffffff", "2020-01-15T10:30:00.123456"},
    {66, "yyyy-mm-ddThh24:mi:ss", "2020-01-15T10:30:00"},
    {67, "yyyy-mm-ddThh24:mi:ssTZR", "2020-01-15T10:30:00+01:00"},
    {68, "yyyy-mm-ddThh24:mi:ss.fffTZR", "2020-01-15T10:30:00.123+01:00"},
    {69, "dd.mm.yyyy.", "15.01.2020."},
    {70, "dd.mm.yyyy. hh24:mi:ss", "15.01.2020. 10:30:00"},
    {71, "dd.mm.yyyy hh24:mi:ss", "15.01.2020 10:30:00"},
    {72, "yyyy/mm/dd hh24:mi:ss", "2020/01/15 10:30:00"},
    {73, "mm/dd/yy hh24:mi:ss", "01/15/20 10:30:00"}, // no blank after the seconds, unlike row 40
    {74, "dd-mm-yy hh24:mi", "15-01-20 10:30"},
    {75, "mm/dd/yyyy hh:mi:ss AM", "01/15/2020 10:30:00 PM"},
    {76, "dd/mm/yyyy hh:mi:ss AM", "15/01/2020 10:30:00 PM"},
    {77, "mm/dd/yy hh:mi AM", "01/15/20 10:30 PM"},
    {78, "dd/mm/yyyy hh24.mi", "15/01/2020 10.30"},
    {79, "yyyy_mm_dd_hh24:mi:ss", "2020_01_15_10:30:00"},
    {80, "yyyy_mm_dd hh24:mi:ss", "2020_01_15 10:30:00"},
    {81, "yyyy_mm_dd hh24_mi_ss", "2020_01_15 10_30_00"},
    {82, "yyyy:mm:dd", "2020:01:15"},
    {83, "yyyy:mm:dd hh24:mi:ss", "2020:01:15 10:30:00"},
    {84, "yyyy:mm:dd hh24:mi:ssTZR", "2020:01:15 10:30:00+01:00"},
    {85, "yyyy-mm-dd hh24:mi:ss UTC", "2020-01-15 10:30:00 UTC"},
    {86, "Excel Time", "0.25"},
    {87, "Excel Date", "43845"},
    {88, "Excel DateTime", "43845.5"},
};

class FormatRowTest : public ::testing::TestWithParam<TFormatSample> {};

TEST_P(FormatRowTest, SampleDetectsAsItsRow) {
    const TFormatSample& c = GetParam();
    const TDateFormatDetector detector;
    ASSERT_EQ(TDateFormatDetector::FormatNames().at(c.Number - 1), QString::fromUtf8(c.Name));
    EXPECT_EQ(detector.DetectFormat(QString::fromUtf8(c.Sample)), QString::fromUtf8(c.Name));
    EXPECT_EQ(detector.DetectFormatByRows(QString::fromUtf8(c.Sample)), QString::fromUtf8(c.Name));
    EXPECT_EQ(detector.DetectFormatIndex(QString::fromUtf8(c.Sample)), c.Number - 1);
}

INSTANTIATE_TEST_SUITE_P(AllRows, FormatRowTest, ::testing::ValuesIn(FormatSamples),
                         [](const ::testing::TestParamInfo<TFormatSample>& info) {
                             return "Row" + std::to_string(info.param.Number);
                         });

TEST(DateFormatDetectorTest, TableHasEightyEightDistinctRows) {
    ASSERT_EQ(std::size(FormatSamples), size_t(TDateFormatDetector::FormatCount));
    const auto& rows = TDateFormatDetector::Rows();
    ASSERT_EQ(rows.size(), size_t(88));
    QSet<QString> names, patterns;
    for (const TDateFormatRow& row : rows) {
        names.insert(row.Name);
        patterns.insert(row.Pattern);
        const QRegularExpression compiled(row.Pattern);
        EXPECT_TRUE(compiled.isValid()) << row.Name.toStdString() << ": " << compiled.errorString().toStdString();
        EXPECT_EQ(compiled.captureCount(), int(row.Parts.size())) << row.Name.toStdString();
    }
    EXPECT_EQ(names.size(), 88);
    EXPECT_EQ(patterns.size(), 88);
    EXPECT_EQ(TDateFormatDetector::IndexOfFormat(QStringLiteral("yyyymm")), 37);
    EXPECT_EQ(TDateFormatDetector::IndexOfFormat(QStringLiteral("YYYYMM")), -1);
}

TEST(DateFormatDetectorTest, PatternsFollowTheBuildingRuleAndItsExceptions) {
    const auto pattern = [](int number) { return TDateFormatDetector::Rows()[size_t(number - 1)].Pattern; };
    const struct {
        int Number;
        const char* Pattern;
    } whole[] = {
        {1, R"(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"},
        {2, R"(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])([^\d\s]*)$)"},
        {21, R"(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)"},
        {22, R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)"},
        {37, R"(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {55, R"(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)"},
        {85, R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(UTC)$)"},
        // The nine rows that do not follow the rule.
        {14, R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {26, R"(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)"},
        {38, R"(^(19|20)(\d{2})(1[0-2]|0[0-9])$)"},
        {39, R"(^(\d{4})-(1[0-2]|0[0-9])$)"},
        {59, R"(^ISODATE)"},
        {74, R"(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)"},
        {86, R"(^0\.(\d*)$)"},
        {87, R"(^(\d{1,5})$)"},
        {88, R"(^(\d{1,5})\.(\d*)$)"},
    };
    for (const auto& c : whole)
        EXPECT_EQ(pattern(c.Number), QString::fromUtf8(c.Pattern)) << "row " << c.Number;
    EXPECT_TRUE(pattern(57).endsWith(QStringLiteral(R"(\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)")));
    EXPECT_TRUE(pattern(58).endsWith(
        QStringLiteral(R"(\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?\s+(\d{4})$)")));
    EXPECT_TRUE(pattern(58).startsWith(QStringLiteral(R"(^\w{3}\s+([^\d\s\-\\]*)\s+)")));
    EXPECT_TRUE(pattern(18).endsWith(QStringLiteral(R"(\s+([^\d\s]*)$)")));
    EXPECT_TRUE(pattern(23).endsWith(QStringLiteral(R"(\.(\d{2})$)")));
    EXPECT_TRUE(pattern(52).endsWith(QStringLiteral(R"(\.(\d{9})$)")));
}

TEST(DateFormatDetectorTest, NormalisationTiesAndEdgeCases) {
    const TDateFormatDetector detector;
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"2020-01-15t10:30:00z", "yyyy-mm-ddThh24:mi:ssZ"},        // upper-cased before matching
        {"'2020-01-15'", "yyyy-mm-dd"},
        {"\"2020-01-15\"", "yyyy-mm-dd"},
        {"  2020-01-15\t", "yyyy-mm-dd"},
        {"\"'2020-01-15'\"", "yyyy-mm-dd"},                         // double quotes first, then single
        {"'2020-01-15\"", "Cannot Detect"},                          // not enclosed
        {"\"ISODate(\"\"2020-01-15\"\")\"", "ISODate"},              // a doubled quote stands for one
        {"' 2020-01-15 '", "Cannot Detect"},                         // blanks inside the quotes stay
        {"13/01/2020", "dd/mm/yyyy"},
        {"01/13/2020", "mm/dd/yyyy"},
        {"01/02/2020", "mm/dd/yyyy"},
        {"isodate(\"2020-01-15\")", "ISODate"},
        {"ISODATE and anything", "ISODate"},
        {"43845", "Excel Date"},
        {"7", "Excel Date"},
        {"43845.5", "Excel DateTime"},
        {"0.25", "Excel Time"},
        {"123456", "Cannot Detect"},
        {"2020-01-15-10:30:00", "Cannot Detect"},
        {"2020/01/15 10:30:00.123", "yyyy.mm.dd hh24:mi:ss.fff"},
        {"2020x01y15 10:30:00.123", "yyyy.mm.dd hh24:mi:ss.fff"},   // any character between the fields
        {"31/02/2020", "dd/mm/yyyy"},                                // no calendar check
        {"15 März 2020", "dd mon yyyy"},                             // any word passes as a month
        {"10:30:00 下午", "hh24:mi:ss AM"},
        {"|9/01/2020", "dd/mm/yyyy"},                             // the class [1|2] admits the bar
        {"", "Cannot Detect"},
        {"hello", "Cannot Detect"},
        {"2020-01-15\n10:30:00", "yyyy-mm-dd hh24:mi:ss"},          // any run of white space separates
        {"15  2020", "dd mon yyyy"},                                 // an empty month word between two blanks
        {"15 \t\n \r  2020", "dd mon yyyy"},
        {"15 2020", "Cannot Detect"},
        {"'2020-01-15\n'", "yyyy-mm-dd"},                            // "$" also matches before a final line feed
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(detector.DetectFormat(text), QString::fromUtf8(c.Expected)) << c.Text;
        EXPECT_EQ(detector.DetectFormatByRows(text), QString::fromUtf8(c.Expected)) << c.Text;
    }
}

TEST(DateFormatDetectorTest, LongAndHostileTextsAreAnsweredQuickly) {
    const TDateFormatDetector detector;
    const QString texts[] = {
        QString(200000, QLatin1Char('1')),
        QStringLiteral("15/") + QString(100000, QLatin1Char('/')) + QStringLiteral("2020"),
        QStringLiteral("JAN") + QString(100000, QLatin1Char(' ')) + QStringLiteral("15"),
        QStringLiteral("0.") + QString(100000, QLatin1Char('9')) + QLatin1Char('x'),
        QString(50000, QLatin1Char(':')) + QString(50000, QLatin1Char('A')),
        QStringLiteral("2020-01-15 10:30:00") + QString(100000, QLatin1Char('+')),
    };
    for (const QString& text : texts) {
        EXPECT_EQ(detector.DetectFormat(text), detector.DetectFormatByRows(text));
        EXPECT_EQ(detector.DetectFormat(text), QStringLiteral("Cannot Detect"));
    }
    EXPECT_EQ(detector.DetectFormat(QStringLiteral("ISODATE") + QString(100000, QLatin1Char('x'))),
              QStringLiteral("ISODate"));
}

} // namespace
