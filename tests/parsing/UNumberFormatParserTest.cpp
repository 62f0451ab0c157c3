#include "common/BwTestEnvironment.h"

#include "ParsingTestLocales.h"
#include "core/UExceptions.h"
#include "parsing/UNumberFormatParser.h"
#include "platform/UConfigSettings.h"
#include "platform/URegionalSettings.h"

#include <gtest/gtest.h>

namespace {

struct TNumberCase {
    const char* Text;
    TNumberFormat Kind;
    const char* FieldValue;    // target "DB"
    const char* StatementText; // target "SQL"
};

void CheckCases(const TNumberFormatParser& parser, std::initializer_list<TNumberCase> cases) {
    for (const TNumberCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        SCOPED_TRACE(c.Text);
        const TNumberFormat kind = parser.ClassifyNumber(text);
        EXPECT_EQ(NumberFormatName(kind), NumberFormatName(c.Kind));
        EXPECT_EQ(parser.ConvertNumber(text, kind, QStringLiteral("DB")), QString::fromUtf8(c.FieldValue));
        EXPECT_EQ(parser.ConvertNumber(text, kind, QStringLiteral("SQL")),
                  QString::fromUtf8(c.StatementText));
    }
}

TEST(NumberFormatParserTest, PointDecimalRegion) {
    const TNumberFormatParser parser(QLatin1Char('.'), QLatin1Char('.'));
    CheckCases(parser, {
                           {"1,250", nfNormal, "1250", "1250"},
                           {"1,250,000", nfNormal, "1250000", "1250000"},
                           {"0,125", nfNethedland, "0.125", "0.125"},
                           {"12,5", nfNethedland, "12.5", "12.5"},
                           {"1.234,50", nfNethedland, "1234.50", "1234.50"},
                           {"5-", nfNethedland, "-5", "-5"},
                           {"12,5-", nfNethedland, "-12.5", "-12.5"},
                           {"1,234.50", nfNormal, "1234.50",
                            "1234.50"}, // a point after the comma: thousands grouping
                           {"12,", nfNormal, "12", "12"},
                           {" Yes ", nfBoolean, "1", "1"},
                           {"TRUE", nfBoolean, "1", "1"},
                           {"n", nfBoolean, "0", "0"},
                           {"否", nfBoolean, "0", "0"},
                           {"是", nfBoolean, "1", "1"},
                           {"1E5", nfHex, "485", "485"},
                           {"FF", nfHex, "255", "255"},
                           {"FFFFFFFFFFFFFFFF", nfHex, "18446744073709551615", "18446744073709551615"},
                           {"1e5", nfNormal, "1e5", "1e5"},
                           {"123", nfNormal, "123", "123"},
                           {"US$12.50", nfDollar, "12.50", "12.50"},
                           {"$ 7", nfDollar, "7", "7"},
                           {"NumberLong(42)", nfNumberLong, "42", "42"},
                           {"NumberInt(7", nfNumberInt, "7", "7"},
                           {" NumberInt(8) ", nfNumberInt, "8)", "8)"},
                           {"'3.5'", nfNormal, "3.5", "3.5"},
                           {"\"3.5\"", nfNormal, "3.5", "3.5"},
                           {"'it''s'", nfNormal, "it's", "it's"},
                           {"", nfNormal, "", ""},
                       });
}

TEST(NumberFormatParserTest, CommaDecimalRegion) {
    const TNumberFormatParser parser(QLatin1Char(','), QLatin1Char(','));
    CheckCases(parser, {
                           {"1,250", nfNethedland, "1,250", "1.250"},
                           {"12,5", nfNethedland, "12,5", "12.5"},
                           {"1.234,50", nfNethedland, "1.234,50", "1234.50"},
                           {"5-", nfNethedland, "5-", "-5"},
                           {"3.5", nfNormal, "3,5", "3.5"},
                           {"'3.5'", nfNormal, "3,5", "3.5"},
                           {"1,250,000", nfNormal, "1,250,000", "1.250.000"},
                       });
}

TEST(NumberFormatParserTest, ConfiguredAndOtherSeparators) {
    // A point region with a comma configured in config.ini.
    CheckCases(TNumberFormatParser(QLatin1Char('.'), QLatin1Char(',')),
               {
                   {"1,250", nfNormal, "1.250", "1.250"},
                   {"1,250,000", nfNormal, "1.250.000", "1.250.000"},
               });
    // A region with another separator, and one with a blank separator.
    CheckCases(TNumberFormatParser(QChar(0x066B), QChar(0x066B)),
               {{"1,234.5", nfNormal, "1234\u066B5", "1234.5"}});
    CheckCases(TNumberFormatParser(QLatin1Char(' '), QLatin1Char(' ')),
               {{"1,234.5", nfNormal, "1,234.5", "1234.5"}});
}

TEST(NumberFormatParserTest, SeparatorsComeFromTheSettingsInForce) {
    TRegionalSettingsScope regional(CommaDecimalLocale());
    const TNumberFormatParser regionalOnly;
    EXPECT_EQ(regionalOnly.RegionalSeparator(), QLatin1Char(','));
    EXPECT_EQ(regionalOnly.ConfiguredSeparator(), QLatin1Char(','));

    const TConfigSettings saved = TConfigSettings::Current();
    TConfigSettings configured = saved;
    configured.DecimalSeparatorText = QStringLiteral(".");
    TConfigSettings::Set(configured);
    const TNumberFormatParser withSetting;
    TConfigSettings::Set(saved);
    EXPECT_EQ(withSetting.RegionalSeparator(), QLatin1Char(','));
    EXPECT_EQ(withSetting.ConfiguredSeparator(), QLatin1Char('.'));
    EXPECT_EQ(withSetting.ConvertNumber(QStringLiteral("1,5"), nfNormal, QStringLiteral("SQL")),
              QStringLiteral("15"));
}

TEST(NumberFormatParserTest, ColumnKindAppliesToLaterValues) {
    const TNumberFormatParser parser(QLatin1Char('.'), QLatin1Char('.'));
    // A column fixed as hexadecimal by its first value fails on a value that is not hexadecimal.
    for (const char* text : {"12.5", "", "10000000000000000", "0x10"}) {
        try {
            parser.ConvertNumber(QString::fromLatin1(text), nfHex, QStringLiteral("DB"));
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(text))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(parser.ConvertNumber(QStringLiteral("ff"), nfHex, QStringLiteral("DB")), QStringLiteral("255"));
    EXPECT_EQ(parser.ConvertNumber(QStringLiteral("12.50"), nfDollar, QStringLiteral("DB")),
              QStringLiteral("12.50"));
    EXPECT_EQ(parser.ConvertNumber(QStringLiteral("42"), nfNumberLong, QStringLiteral("DB")),
              QStringLiteral("42"));
    EXPECT_EQ(parser.ConvertNumber(QStringLiteral("maybe"), nfBoolean, QStringLiteral("DB")),
              QStringLiteral("0"));
}

TEST(NumberFormatParserTest, KindNames) {
    const char* names[] = {"nfUndefined", "nfNethedland", "nfBoolean",    "nfHex",
                           "nfDollar",    "nfNumberInt",  "nfNumberLong", "nfNormal"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(NumberFormatName(TNumberFormat(i)), QString::fromLatin1(names[i]));
}

} // namespace
