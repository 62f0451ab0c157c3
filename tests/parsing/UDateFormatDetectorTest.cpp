#include "common/BwTestEnvironment.h"

#include "DateFormatSamples.h"
#include "parsing/UDateFormatDetector.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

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
        EXPECT_TRUE(compiled.isValid())
            << row.Name.toStdString() << ": " << compiled.errorString().toStdString();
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
        {1,
         R"(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"},
        {2,
         R"(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])([^\d\s]*)$)"},
        {21,
         R"(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)"},
        {22,
         R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)"},
        {37, R"(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {55, R"(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)"},
        {85,
         R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(UTC)$)"},
        // The nine rows that do not follow the rule.
        {14, R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"},
        {26,
         R"(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)"},
        {38, R"(^(19|20)(\d{2})(1[0-2]|0[0-9])$)"},
        {39, R"(^(\d{4})-(1[0-2]|0[0-9])$)"},
        {59, R"(^ISODATE)"},
        {74,
         R"(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)"},
        {86, R"(^0\.(\d*)$)"},
        {87, R"(^(\d{1,5})$)"},
        {88, R"(^(\d{1,5})\.(\d*)$)"},
    };
    for (const auto& c : whole)
        EXPECT_EQ(pattern(c.Number), QString::fromUtf8(c.Pattern)) << "row " << c.Number;
    EXPECT_TRUE(
        pattern(57).endsWith(QStringLiteral(R"(\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)")));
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
        {"2020-01-15t10:30:00z", "yyyy-mm-ddThh24:mi:ssZ"}, // upper-cased before matching
        {"'2020-01-15'", "yyyy-mm-dd"},
        {"\"2020-01-15\"", "yyyy-mm-dd"},
        {"  2020-01-15\t", "yyyy-mm-dd"},
        {"\"'2020-01-15'\"", "yyyy-mm-dd"},             // double quotes first, then single
        {"'2020-01-15\"", "Cannot Detect"},             // not enclosed
        {"\"ISODate(\"\"2020-01-15\"\")\"", "ISODate"}, // a doubled quote stands for one
        {"' 2020-01-15 '", "Cannot Detect"},            // blanks inside the quotes stay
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
        {"2020x01y15 10:30:00.123", "yyyy.mm.dd hh24:mi:ss.fff"}, // any character between the fields
        {"31/02/2020", "dd/mm/yyyy"},                             // no calendar check
        {"15 März 2020", "dd mon yyyy"},                          // any word passes as a month
        {"10:30:00 下午", "hh24:mi:ss AM"},
        {"|9/01/2020", "dd/mm/yyyy"}, // the class [1|2] admits the bar
        {"", "Cannot Detect"},
        {"hello", "Cannot Detect"},
        {"2020-01-15\n10:30:00", "yyyy-mm-dd hh24:mi:ss"}, // any run of white space separates
        {"15  2020", "dd mon yyyy"},                       // an empty month word between two blanks
        {"15 \t\n \r  2020", "dd mon yyyy"},
        {"15 2020", "Cannot Detect"},
        {"'2020-01-15\n'", "yyyy-mm-dd"}, // "$" also matches before a final line feed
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
