#include "common/BwTestEnvironment.h"

#include "ParsingTestLocales.h"
#include "core/UExceptions.h"
#include "parsing/UMsSqlDateFormatParser.h"
#include "platform/URegionalSettings.h"
#include "platform/URttiUtil.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

struct TPrepareCase {
    const char* Format;
    const char* Value;
    const char* Expected;
};

// The rewrite table: one case per format name, in the table's order.
const TPrepareCase RewriteCases[] = {
    {"dd/mm/yyyy", "15/01/2020", "2020-01-15"},
    {"dd.mm.yyyy", "15.01.2020", "2020-01-15"},
    {"dd-mm-yyyy", "15-01-2020", "2020-01-15"},
    {"dd.mm.yyyy.", "15.01.2020.", "2020-01-15"},
    {"yy.mm.dd", "20.01.15", "01-15-2020"},
    {"yy/mm/dd", "20/01/15", "01-15-2020"},
    {"dd/mm/yy", "15/01/20", "01-15-2020"},
    {"dd.mm.yy", "15.01.20", "01-15-2020"},
    {"dd-mm-yy", "15-01-20", "01-15-2020"},
    {"mm/dd/yy", "01/15/20", "01-15-2020"},
    {"mm-dd-yy", "01-15-20", "01-15-2020"},
    {"mm.dd.yyyy hh24.mi.ss", "01.15.2020 10.30.00", "01/15/2020 10:30:00"},
    {"dd.mm.yyyy hh24:mi:ss", "15.01.2020 10:30:00", "2020-01-15 10:30:00"},
    {"dd/mm/yyyy hh24.mi", "15/01/2020 10.30", "2020-01-15 10:30"},
    {"dd-mm-yy hh24:mi", "15-01-20 10:30", "2020-01-15 10:30"},
    {"yyyy_mm_dd_hh24:mi:ss", "2020_01_15_10:30:00", "2020-01-15 10:30:00"},
    {"yyyy_mm_dd hh24:mi:ss", "2020_01_15 10:30:00", "2020-01-15 10:30:00"},
    {"yyyy mm dd hh24:mi:ss", "2020 01 15 10:30:00", "2020-01-15 10:30:00"},
    {"yyyy_mm_dd hh24_mi_ss", "2020_01_15 10_30_00", "2020-01-15 10:30:00"},
    {"dd.mm.yyyy. hh24:mi:ss", "15.01.2020. 10:30:00", "2020-01-15 10:30:00"},
    {"yyyymmddhh24miss", "20200115103000", "2020-01-15 10:30:00"},
    {"yyyymm", "202001", "2020-01-01"},
    {"yyyy-mm", "2020-01", "2020-01-01"},
    {"yyyy:mm:dd", "2020:01:15", "2020-01-15"},
    {"yyyy:mm:dd hh24:mi:ss", "2020:01:15 10:30:00", "2020-01-15 10:30:00"},
    {"yyyy:mm:dd hh24:mi:ssTZR", "2020:01:15 10:30:00+01:00", "2020-01-15 10:30:00"},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", "2020-01-15-10.30.00.123456", "2020-01-15 10:30:00.123456"},
    {"yyyy/mm/dd AM hh:mi:ss", "2020/01/15 PM 03:30:00", "2020/01/15   03:30:00 PM"},
    {"dd/mm/yyyy hh:mi:ss AM", "15/01/2020 10:30:00 PM", "2020-01-15 10:30:00 PM"},
    {"mm/dd/yy hh:mi AM", "01/15/20 10:30 PM", "2020-01-15 10:30 PM"},
    {"mm/dd/yy hh:mi:ss AM", "01/15/20 10:30:00 PM", "2020-01-15 10:30:00 PM"},
    {"mm/dd/yy hh24:mi:ss", "01/15/20 10:30:00", "2020-01-15 10:30:00"},
    {"dd mon yy", "15 Jan 20", "2020-1-15"},
    {"dd-mon-yy", "15-Jan-20", "2020-1-15"},
    {"dd mon yyyy", "15 Jan 2020", "2020-1-15"},
    {"dd mon yyyy hh24:mi:ss:fff", "15 Jan 2020 10:30:00:123", "2020-1-15 10:30:00:123"},
    {"dy, dd mon yyyy", "Wed, 15 Jan 2020", "2020-1-15"},
    {"dy, dd mon yyyy hh24:mi:ss TZR", "Tue, 15 Jan 2020 10:00:00 +0100", "2020-1-15 10:00:00"},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR", "Wed Jan 15 2020 10:00:00 GMT+0100", "2020-1-15 10:00:00"},
    {"dy mon dd hh24:mi:ss TZR yyyy", "Wed Jan 15 10:00:00 +0100 2020", "2020-1-15   10:00:00"},
    // Put into year-month-day order: day-first with a numbered month would be read month first.
    {"dd/mon/yyyy:hh24:mi:ss TZR", "15/Jan/2020:10:30:00 +0100", "2020-1-15 10:30:00 "},
    {"yyyy-mm-dd hh24:mi:ss UTC", "2020-01-15 10:30:00 UTC", "2020-01-15 10:30:00 "},
};

// The rewrite results do not depend on the decimal separator; English month words read the same
// under German regional settings.
class RewriteTableTest : public ::testing::TestWithParam<TPrepareCase> {};

TEST_P(RewriteTableTest, RewritesForSqlServer) {
    const TPrepareCase& c = GetParam();
    for (const QLocale& locale : {PointDecimalLocale(), CommaDecimalLocale()}) {
        TRegionalSettingsScope regional(locale);
        TMsSqlDateFormatParser parser;
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Value), QString::fromUtf8(c.Format)),
                  QString::fromUtf8(c.Expected));
        // The display name resolves to the same format.
        const QString display = parser.DisplayFormatName(QString::fromUtf8(c.Format));
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Value), display), QString::fromUtf8(c.Expected));
    }
}

INSTANTIATE_TEST_SUITE_P(AllRewrites, RewriteTableTest, ::testing::ValuesIn(RewriteCases));

TEST(MsSqlDateFormatParserTest, RewriteListIsTheTableInOrder) {
    TMsSqlDateFormatParser parser;
    QStringList expected;
    for (const TPrepareCase& c : RewriteCases)
        expected << QString::fromUtf8(c.Format);
    EXPECT_EQ(parser.RewriteFormats(), expected);
    EXPECT_EQ(parser.RewriteFormats().size(), 42);
    EXPECT_TRUE(parser.IsRewriteFormat(QStringLiteral("DD/MM/YYYY")));
    EXPECT_FALSE(parser.IsRewriteFormat(QStringLiteral("mm/dd/yyyy")));
    EXPECT_TRUE(TDateFormatParser().RewriteFormats().isEmpty());
}

TEST(MsSqlDateFormatParserTest, NormalisingStepsResolutionAndPassThrough) {
    TRegionalSettingsScope regional(PointDecimalLocale());
    TMsSqlDateFormatParser parser;
    const TPrepareCase cases[] = {
        // Time zones: the trailing zone is cut off where it was found.
        {"yyyy-mm-dd hh24:mi:ssTZR", "2020-01-15 10:00:00+05:30", "2020-01-15 10:00:00"},
        {"yyyy-mm-dd hh24:mi:ssTZR", "2020-03-15 10:00:00-03", "2020-03-15 10:00:00"},
        {"yyyy-mm-ddThh24:mi:ss.fffTZR", "2020-01-15T10:00:00.123-05:00", "2020-01-15T10:00:00.123"},
        {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2020-01-15 10:30:00.1234567 +01:00",
         "2020-01-15 10:30:00.1234567 "},
        // The ISODate wrapper.
        {"ISODate", "ISODate(\"2020-01-15T10:00:00Z\")", "2020-01-15T10:00:00Z"},
        {"ISODate", "ISODate(\"2020-01-15T10:00:00.000+0100\")", "2020-01-15T10:00:00.000"},
        {"ISODate", "isodate('2020-01-15')", "isodate('2020-01-15')"},
        // Month words and AM/PM words in formats that are not rewritten.
        {"mon dd, yyyy", "Jan 15, 2020", "1 15, 2020"},
        {"mon dd yyyy hh:miAM", "Jan 15 2020 10:30AM", "1 15 2020 10:30am"},
        // Detection per value.
        {"detect per record", "15.01.2020", "2020-01-15"},
        {"DETECT PER RECORD", "2020/01/15", "2020/01/15"},
        {"detect per record", "Wed Jan 15 2020 10:00:00 GMT+0100", "2020-1-15 10:00:00"},
        {"detect per record", "43845", "2020-01-15"},
        {"detect per record", "hello", "hello"},
        // Formats the server reads as they stand, and unresolved choices.
        {"Auto Detect", "15/01/2020", "15/01/2020"},
        {"Cannot Detect", "15/01/2020", "15/01/2020"},
        {"yyyy-mm-dd hh24:mi:ss", "2020-01-15 10:30:00", "2020-01-15 10:30:00"},
        {"yyyy-mm-dd hh:mi:ss.nnn", "2020-01-15 10:30:00.123", "2020-01-15 10:30:00.123"},
        {"mm/dd/yyyy", "01/15/2020", "01/15/2020"},
        {"no such format", "anything", "anything"},
        // Display names and format names in another letter case.
        {"YYYY-MM-DD HH:MI:SS", "2020-01-15 10:30:00", "2020-01-15 10:30:00"},
        {"DD/MM/YYYY", "15/01/2020", "2020-01-15"},
        {"yyyy-mm-dd-hh.mi.ss.nnnnnn", "2020-01-15-10.30.00.123456", "2020-01-15 10:30:00.123456"},
        // Day-first dates with one-digit parts or padding keep their meaning.
        {"dd/mm/yyyy", "5/1/2020", "2020-1-5"},
        {"dd.mm.yyyy", "05.01.2020  ", "2020-01-05"},
        {"dd-mm-yy", "5-1-20", "1-5-2020"},
        {"dd/mm/yyyy", "5/1/20", "5/1/20"},
        {"yy.mm.dd", "20.1.15", "20.1.15"},
        // A value that does not follow its format never becomes a blank date.
        {"mm.dd.yyyy hh24.mi.ss", "garbage", "garbage"},
        {"dy, dd mon yyyy", "x", "--"},
        {"detect per record", "", ""},
        {"dd/mm/yyyy", "", ""},
    };
    for (const TPrepareCase& c : cases) {
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Value), QString::fromUtf8(c.Format)),
                  QString::fromUtf8(c.Expected))
            << c.Format << " / " << c.Value;
    }
}

TEST(MsSqlDateFormatParserTest, LocalWordsAreTranslated) {
    {
        TRegionalSettingsScope regional(CommaDecimalLocale());
        TMsSqlDateFormatParser parser;
        EXPECT_EQ(parser.PrepareDateText(QStringLiteral("15 März 2020"), QStringLiteral("dd mon yyyy")),
                  QStringLiteral("2020-3-15"));
        EXPECT_EQ(parser.PrepareDateText(QStringLiteral("15 Jan. 2020"), QStringLiteral("dd mon yyyy")),
                  QStringLiteral("2020-1-15"));
        EXPECT_EQ(
            parser.PrepareDateText(QStringLiteral("Di, 15 Dez. 2020"), QStringLiteral("dy, dd mon yyyy")),
            QStringLiteral("2020-12-15"));
    }
    {
        TRegionalSettingsScope regional(QLocale(QLocale::Chinese, QLocale::China));
        TMsSqlDateFormatParser parser;
        EXPECT_EQ(parser.PrepareDateText(QStringLiteral("10:30:00 下午"), QStringLiteral("hh24:mi:ss AM")),
                  QStringLiteral("10:30:00 PM"));
        EXPECT_EQ(parser.PrepareDateText(QStringLiteral("15/01/2020 10:30:00 上午"),
                                         QStringLiteral("detect per record")),
                  QStringLiteral("2020-01-15 10:30:00 AM"));
    }
}

TEST(MsSqlDateFormatParserTest, SerialNumbers) {
    const struct {
        QLocale Locale;
        const char* Format;
        const char* Value;
        const char* Expected;
    } cases[] = {
        {PointDecimalLocale(), "Excel Date", "43845", "2020-01-15"},
        {PointDecimalLocale(), "Excel DateTime", "43845.5", "2020-01-15 12:00:00"},
        {PointDecimalLocale(), "Excel Time", "0.5", "12:00:00"},
        {PointDecimalLocale(), "Excel Time", "0.25", "06:00:00"},
        {PointDecimalLocale(), "Excel Date", "1", "1899-12-31"},
        {PointDecimalLocale(), "Excel Date", "2958465", "9999-12-31"},
        {PointDecimalLocale(), "Excel Date", "-693593", "00:00:00"}, // below 1: a time of day
        {PointDecimalLocale(), "Excel DateTime", "43845.999999999", "2020-01-16 00:00:00"},
        {PointDecimalLocale(), "Excel DateTime", "43845", "2020-01-15"},
        {PointDecimalLocale(), "Excel Date", "abc", "abc"},     // not a number: passed on
        {PointDecimalLocale(), "Excel Date", "1,000", "1,000"}, // no group separators
        {CommaDecimalLocale(), "Excel DateTime", "43845,5", "2020-01-15 12:00:00"},
        {CommaDecimalLocale(), "Excel DateTime", "43845.5", "2020-01-15 12:00:00"},
        {CommaDecimalLocale(), "Excel Time", "0,75", "18:00:00"},
    };
    for (const auto& c : cases) {
        TRegionalSettingsScope regional(c.Locale);
        TMsSqlDateFormatParser parser;
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Value), QString::fromUtf8(c.Format)),
                  QString::fromUtf8(c.Expected))
            << c.Format << " / " << c.Value << " / " << c.Locale.name().toStdString();
    }
    TRegionalSettingsScope regional(PointDecimalLocale());
    TMsSqlDateFormatParser parser;
    for (const char* value : {"2958466", "-693594", "99999999999", "1e300"}) {
        try {
            parser.PrepareDateText(QString::fromLatin1(value), QStringLiteral("Excel Date"));
            ADD_FAILURE() << value;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(value))) << e.Message().toStdString();
        }
    }
}

TEST(MsSqlDateFormatParserTest, DisplayNamesAndChoiceList) {
    TMsSqlDateFormatParser parser;
    EXPECT_EQ(parser.DisplayFormatName(QStringLiteral("yyyy-mm-dd hh24:mi:ss.fff")),
              QStringLiteral("yyyy-mm-dd hh:mi:ss.nnn"));
    EXPECT_EQ(parser.DisplayFormatName(QStringLiteral("mm/dd/yyyy")), QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(parser.DisplayFormatName(QStringLiteral("Excel DateTime")), QStringLiteral("Excel DateTime"));
    EXPECT_EQ(parser.DefaultFormat(), QStringLiteral("yyyy-mm-dd hh:mi:ss"));
    EXPECT_EQ(TDateFormatParser().DefaultFormat(), QStringLiteral("yyyy-mm-dd hh24:mi:ss"));

    const QStringList& choices = parser.FormatList();
    ASSERT_EQ(choices.size(), 89);
    EXPECT_EQ(choices.first(), QStringLiteral("Auto Detect"));
    EXPECT_EQ(choices.at(1), QStringLiteral("dd/mon/yyyy:hh:mi:ss TZR"));
    EXPECT_EQ(choices.last(), QStringLiteral("Excel DateTime"));
    EXPECT_EQ(QSet<QString>(choices.begin(), choices.end()).size(), 89); // no two display forms alike
    for (const QString& name : TDateFormatDetector::FormatNames())
        EXPECT_EQ(parser.FormatNameOfDisplay(parser.DisplayFormatName(name).toUpper()), name);
    EXPECT_EQ(TDateFormatParser().FormatList().at(1), QStringLiteral("dd/mon/yyyy:hh24:mi:ss TZR"));
}

TEST(MsSqlDateFormatParserTest, DetectsValuesAndColumns) {
    TMsSqlDateFormatParser parser;
    EXPECT_EQ(parser.DetectValueFormat(QStringLiteral("2020-01-15 10:30:00.123")),
              QStringLiteral("yyyy-mm-dd hh24:mi:ss.fff"));
    EXPECT_EQ(parser.DetectValueDisplayFormat(QStringLiteral("2020-01-15 10:30:00.123")),
              QStringLiteral("yyyy-mm-dd hh:mi:ss.nnn"));
    EXPECT_EQ(parser.DetectValueFormat(QStringLiteral("hello")), QStringLiteral("Cannot Detect"));
    EXPECT_EQ(parser.DetectValueDisplayFormat(QStringLiteral("hello")),
              QStringLiteral("yyyy-mm-dd hh:mi:ss"));

    const auto rows = [](std::initializer_list<QStringList> list) { return QList<QStringList>(list); };
    const struct {
        QList<QStringList> Rows;
        int Column;
        const char* Expected;
    } cases[] = {
        {rows({{"a", "2020-01-15"}, {"b", ""}, {"c", "N/A"}, {"d", "15.01.2020"}, {"e", "n/a"}}), 1,
         "dd.mm.yyyy"},
        {rows({{"2020-01-15 10:30:00.123"}, {""}}), 0, "yyyy-mm-dd hh:mi:ss.nnn"},
        {rows({{"15.01.2020"}, {"hello"}}), 0, "yyyy-mm-dd hh:mi:ss"},
        {rows({{""}, {"N/A"}}), 0, "yyyy-mm-dd hh:mi:ss"},
        {rows({}), 0, "yyyy-mm-dd hh:mi:ss"},
        {rows({{"x", "15.01.2020"}}), 2, "yyyy-mm-dd hh:mi:ss"},
        {rows({{"x", "15.01.2020"}, {"short"}, {"y", "01/15/2020"}}), 1, "mm/dd/yyyy"},
        {rows({{"15.01.2020"}}), -1, "yyyy-mm-dd hh:mi:ss"},
        // A format that reads every value wins over the last value's own reading.
        {rows({{"15/01/2024"}, {"10/02/2024"}}), 0, "dd/mm/yyyy"},
        {rows({{"10/02/2024"}, {"15/01/2024"}, {"01/03/2024"}}), 0, "dd/mm/yyyy"},
        {rows({{"01/02/2020"}, {"03/04/2020"}}), 0, "mm/dd/yyyy"},
        {rows({{"01/15/2020"}, {"02/10/2020"}}), 0, "mm/dd/yyyy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parser.DetectColumnFormat(c.Rows, c.Column), QString::fromUtf8(c.Expected)) << c.Expected;
}

TEST(MsSqlDateFormatParserTest, IsFoundByItsQualifiedName) {
    const QString name =
        TRttiUtil::QualifiedName(QStringLiteral("MsSql"), QStringLiteral("DateFormatParser"));
    EXPECT_EQ(name, QStringLiteral("UMsSqlDateFormatParser.TMsSqlDateFormatParser"));
    const auto parser = TRttiUtil::CreateAs<TDateFormatParser>(name);
    EXPECT_EQ(parser->ClassName(), QStringLiteral("TMsSqlDateFormatParser"));
    EXPECT_EQ(parser->RewriteFormats().size(), 42);
    EXPECT_EQ(parser->DefaultFormat(), QStringLiteral("yyyy-mm-dd hh:mi:ss"));
    EXPECT_EQ(parser->ConversionFunctionText(QStringLiteral("dd/mm/yyyy"), ftDateTime),
              QStringLiteral("dd/mm/yyyy"));
}

} // namespace
