/*
 * Tests for the SQLite date-format parser. A table-driven suite sends each shared format sample
 * through PrepareDateText under a point-decimal and a comma-decimal locale, once with the format
 * named and once with per-value detection. A second test covers month words, twelve-hour suffixes,
 * values that do not fit their format, and lookup of the class by its qualified name. Regional
 * settings come from a scope object that is created before each parser.
 */
#include "common/BwTestEnvironment.h"

#include "DateFormatSamples.h"
#include "ParsingTestLocales.h"
#include "parsing/USqliteDateFormatParser.h"
#include "platform/URegionalSettings.h"
#include "platform/URttiUtil.h"

#include <gtest/gtest.h>

namespace {

class SqliteFormatRowTest : public ::testing::TestWithParam<TFormatSample> {};

// Every format's sample becomes ISO text, whether the format is given or detected per value.
TEST_P(SqliteFormatRowTest, WritesIsoText) {
    const TFormatSample& c = GetParam();
    for (const QLocale& locale : {PointDecimalLocale(), CommaDecimalLocale()}) {
        // The scope is created before the parser in each pass, so each parser is built and used
        // under that locale, and the same ISO text is expected whatever the decimal separator.
        TRegionalSettingsScope regional(locale);
        TSqliteDateFormatParser parser;
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Sample), QString::fromUtf8(c.Name)),
                  QString::fromUtf8(c.IsoText));
        // "detect per record" makes the parser infer the format from the value itself, so the same
        // expected text also checks detection for every row.
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Sample), QStringLiteral("detect per record")),
                  QString::fromUtf8(c.IsoText));
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, SqliteFormatRowTest, ::testing::ValuesIn(FormatSamples),
                         [](const ::testing::TestParamInfo<TFormatSample>& info) {
                             // Each test name comes from the sample's Number, e.g. Row7, so a
                             // failure points straight at its row in FormatSamples.
                             return "Row" + std::to_string(info.param.Number);
                         });

TEST(SqliteDateFormatParserTest, WordsClockAndMismatches) {
    // The comma locale matters for the Excel case: "43845,5" is read with a comma fraction, and
    // the half day shows as 12:00:00 on 2020-01-15.
    TRegionalSettingsScope regional(CommaDecimalLocale());
    TSqliteDateFormatParser parser;
    const struct {
        const char* Format;
        const char* Value;
        const char* Expected;
    } cases[] = {
        {"dd mon yyyy", "5 März 2020", "2020-03-05"},      // local month name
        {"dd mon yyyy", "5 september 2020", "2020-09-05"}, // English word, any case
        {"dd mon yyyy", "5 Foo 2020", "5 Foo 2020"},       // no month: unchanged
        {"hh24:mi:ss AM", "12:15:00 AM", "00:15:00"},
        {"hh24:mi:ss AM", "12:15:00 pm", "12:15:00"},
        {"hh24:mi:ss AM", "1:05:09 p", "13:05:09"},
        {"yyyy-mm-dd hh24:mi", "2020-1-5 7:05", "2020-01-05 07:05:00"},
        {"dd/mm/yyyy", "2020-01-15", "2020-01-15"}, // does not follow the format: unchanged
        {"ISODate", "ISODate(\"15.01.2020\")", "2020-01-15"},
        {"ISODate", "ISODate(\"hello\")", "ISODate(\"hello\")"},
        {"Excel DateTime", "43845,5", "2020-01-15 12:00:00"},
        {"Auto Detect", "15/01/2020", "15/01/2020"},
        {"dd/mm/yyyy", "", ""},
    };
    // Values that do not fit are expected back unchanged rather than as an error: "5 Foo 2020", an
    // ISO value under dd/mm/yyyy, "hello" inside ISODate, and anything under "Auto Detect".
    // Twelve-hour text maps 12 AM to 00 and "1:05:09 p" to 13:05:09.
    for (const auto& c : cases) {
        EXPECT_EQ(parser.PrepareDateText(QString::fromUtf8(c.Value), QString::fromUtf8(c.Format)),
                  QString::fromUtf8(c.Expected))
            << c.Format << " / " << c.Value;
    }
    EXPECT_EQ(parser.DisplayFormatName(QStringLiteral("yyyy-mm-dd hh24:mi:ss.fff")),
              QStringLiteral("yyyy-mm-dd hh24:mi:ss.fff"));
    // RewriteFormats must hold exactly 85 entries, so adding or removing a rewrite format changes
    // this number.
    EXPECT_EQ(parser.RewriteFormats().size(), 85);
}

TEST(SqliteDateFormatParserTest, IsFoundByItsQualifiedName) {
    const QString name =
        TRttiUtil::QualifiedName(QStringLiteral("Sqlite"), QStringLiteral("DateFormatParser"));
    // From "Sqlite" and "DateFormatParser" the expected name is the unit USqliteDateFormatParser,
    // a dot, then the class TSqliteDateFormatParser, and CreateAs must build an instance from that
    // text alone.
    EXPECT_EQ(name, QStringLiteral("USqliteDateFormatParser.TSqliteDateFormatParser"));
    EXPECT_EQ(TRttiUtil::CreateAs<TDateFormatParser>(name)->ClassName(),
              QStringLiteral("TSqliteDateFormatParser"));
}

} // namespace
