#include "common/BwTestEnvironment.h"

#include "ParsingTestLocales.h"
#include "parsing/UDateLocaleTranslator.h"
#include "platform/URegionalSettings.h"

#include <gtest/gtest.h>

TEST(DateLocaleTranslatorTest, TakesTheWordsOfTheRegionalSettingsAtCreation) {
    TRegionalSettingsScope german(CommaDecimalLocale());
    const TDateLocaleTranslator translator;
    {
        TRegionalSettingsScope english(PointDecimalLocale());
        EXPECT_EQ(translator.LocalMonths().at(2), QStringLiteral("März")); // a later change is not seen
    }
    EXPECT_EQ(translator.LocalMonths().size(), 12);
    EXPECT_TRUE(translator.ContainsLocalMonth(QStringLiteral("15 Mai 2020")));
    EXPECT_FALSE(translator.ContainsLocalMonth(QStringLiteral("15 mai 2020"))); // case-sensitive
    EXPECT_EQ(translator.TranslateMonths(QStringLiteral("15 Mai 2020, 1 Mai")),
              QStringLiteral("15 may 2020, 1 Mai"));
    EXPECT_EQ(translator.MonthsToNumbers(QStringLiteral("Dez. 15 2020")), QStringLiteral("12 15 2020"));
    EXPECT_EQ(translator.MonthsToNumbers(QStringLiteral("2020-JAN-15 OCT")), QStringLiteral("2020-1-15 10"));
}

TEST(DateLocaleTranslatorTest, TranslatesLocalAmPmWords) {
    TRegionalSettingsScope chinese(QLocale(QLocale::Chinese, QLocale::China));
    const TDateLocaleTranslator translator;
    EXPECT_TRUE(translator.ContainsLocalAmPm(QStringLiteral("10:30 下午")));
    EXPECT_FALSE(translator.ContainsLocalAmPm(QStringLiteral("10:30 PM")));
    EXPECT_EQ(translator.TranslateAmPm(QStringLiteral("上午 下午 上午")), QStringLiteral("AM PM 上午"));
}

TEST(DateLocaleTranslatorTest, IgnoresMissingWords) {
    TRegionalSettings settings; // no month names, no AM/PM words
    settings.TimeAMString.clear();
    settings.TimePMString.clear();
    const TDateLocaleTranslator translator(settings);
    EXPECT_FALSE(translator.ContainsLocalAmPm(QStringLiteral("10:30")));
    EXPECT_EQ(translator.TranslateAmPm(QStringLiteral("10:30")), QStringLiteral("10:30"));
    EXPECT_EQ(translator.LocalMonths().first(), QStringLiteral("Jan")); // the default names
    EXPECT_EQ(translator.MonthsToNumbers(QStringLiteral("15 Feb 2020")), QStringLiteral("15 2 2020"));
}
