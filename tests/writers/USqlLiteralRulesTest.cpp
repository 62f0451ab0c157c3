/*
 * Checks the static text rules of TSqlLiteralRules that decide how a value becomes an SQL literal.
 * The rules cover which texts count as no value in any column, in a date column or in a number
 * column, which texts may go into a statement unquoted as numbers, and what InsideParentheses
 * returns. Each table-driven case pairs an input with its expected verdict, and the input is
 * streamed into a failing assertion's message.
 */
#include "writers/USqlLiteralRules.h"

#include <gtest/gtest.h>

namespace {
// Pairs one input text with the verdict the rule under test must return for it.
struct TTextCase {
    const char* Text;
    bool Expected;
};
} // namespace

// Which texts stand for no value: in any column, in a date column (the zero dates of text values too)
// and in a number column.
TEST(SqlLiteralRulesTest, TextsThatStandForNoValue) {
    // Zero dates count as none whatever their separators, time part or fraction digits, but any
    // nonzero part makes a real date: a day later, one second, one millisecond. A leading space
    // before "-", the bare "0" and "nil" are not markers.
    const TTextCase dates[] = {{"", true},
                               {"-", true},
                               {"--", true},
                               {"null", true},
                               {"NULL", true},
                               {"n/a", true},
                               {"N/A", true},
                               {"1899-12-31", true},
                               {"1899-12-31 00:00:00", true},
                               {"1900-01-01", true},
                               {"1900-01-01 00:00:00", true},
                               {"1900-01-01T00:00", true},
                               {"1900-01-01 00:00:00.0000000", true},
                               {"0000-00-00 00:00:00.0", true},
                               {"00-00-0000", true},
                               {"0/0/0 0:0:0.0", true},
                               {"1900-01-02", false},
                               {"1900-01-01 00:00:01", false},
                               {"1900-01-01 00:00:00.001", false},
                               {" -", false},
                               {"0", false},
                               {"nil", false}};
    // Latin-1 is enough here because every date case is plain ASCII.
    for (const TTextCase& c : dates)
        EXPECT_EQ(TSqlLiteralRules::IsNullDateText(QString::fromLatin1(c.Text)), c.Expected) << c.Text;

    for (const char* text : {"", "-", "--", "n/a"})
        EXPECT_TRUE(TSqlLiteralRules::IsEmptyMarker(QString::fromLatin1(text))) << text;
    // "null" is a value in a text column; only date and number columns read it as none.
    for (const char* text : {"null", "0", " ", "na"})
        EXPECT_FALSE(TSqlLiteralRules::IsEmptyMarker(QString::fromLatin1(text))) << text;
    // The empty text is a null word for numbers too, so an empty number cell and "n/a" are treated
    // alike, while "none" stays a value.
    for (const char* text : {"null", "na", "nan", "n/a", ""})
        EXPECT_TRUE(TSqlLiteralRules::IsNullNumberWord(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(TSqlLiteralRules::IsNullNumberWord(QStringLiteral("none")));
}

// Only plain numbers become number literals: nothing a value holds can reach the statement's text.
TEST(SqlLiteralRulesTest, PlainNumbersOnly) {
    // The accepted shape is an optional sign, digits with an optional point on either side, and an
    // optional exponent that has digits. A lone sign, a lone point, an exponent with no digits, a
    // comma, hex, trailing space, a semicolon, a comment marker, NaN and non-ASCII digits are all
    // refused.
    const TTextCase numbers[] = {{"0", true},    {"-12", true},   {"+3.5", true},    {".5", true},
                                 {"5.", true},   {"1e10", true},  {"-2.5E-3", true}, {"", false},
                                 {"-", false},   {".", false},    {"1e", false},     {"e5", false},
                                 {"1,5", false}, {"0x1F", false}, {"1 ", false},     {"1;drop", false},
                                 {"1--", false}, {"NaN", false},  {"١٢", false}};
    // fromUtf8 rather than fromLatin1, so the last case arrives as real non-ASCII digits and its
    // refusal is what gets tested.
    for (const TTextCase& c : numbers)
        EXPECT_EQ(TSqlLiteralRules::IsNumberLiteral(QString::fromUtf8(c.Text)), c.Expected) << c.Text;

    // "(12.5)" gives "12.5", "$(7" gives "7" even with no closing parenthesis, and "-7" with no
    // parenthesis comes back unchanged.
    EXPECT_EQ(TSqlLiteralRules::InsideParentheses(QStringLiteral("(12.5)")), QStringLiteral("12.5"));
    EXPECT_EQ(TSqlLiteralRules::InsideParentheses(QStringLiteral("$(7")), QStringLiteral("7"));
    EXPECT_EQ(TSqlLiteralRules::InsideParentheses(QStringLiteral("-7")), QStringLiteral("-7"));
}
