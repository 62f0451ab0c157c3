#include "common/BwTestEnvironment.h"

#include "platform/UIniFile.h"
#include "session/USessionValueText.h"

#include <gtest/gtest.h>

using namespace USessionValueText;

TEST(SessionValueTextTest, LineBreaksBecomeMarkersAndComeBackAsCrLf) {
    const struct {
        const char* Text;
        const char* Encoded;
        const char* Decoded;
    } cases[] = {
        {"select *\r\nfrom t\r\nwhere a = 1", "select *{<br>}from t{<br>}where a = 1",
         "select *\r\nfrom t\r\nwhere a = 1"},
        {"a\nb", "a{<br>}b", "a\r\nb"},               // a lone LF cannot stay in the file either
        {"a\rb\r\n", "a{<br>}b{<br>}", "a\r\nb\r\n"}, // so does a lone CR
        {"\r\n\r\n", "{<br>}{<br>}", "\r\n\r\n"},
        {"no break", "no break", "no break"},
    };
    for (const auto& c : cases) {
        const QString encoded = EncodeLineBreaks(QString::fromLatin1(c.Text));
        EXPECT_EQ(encoded, QString::fromLatin1(c.Encoded)) << c.Text;
        EXPECT_EQ(DecodeLineBreaks(encoded), QString::fromLatin1(c.Decoded)) << c.Text;
    }
}

TEST(SessionValueTextTest, ListsPartsAndBooleans) {
    EXPECT_EQ(JoinList({QStringLiteral("3"), QStringLiteral("1")}), QStringLiteral("3|1"));
    EXPECT_EQ(SplitList(QStringLiteral("3|1")), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(SplitList(QString()), QStringList());
    EXPECT_EQ(SplitList(QStringLiteral("a||b")),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(
        JoinParts({QStringLiteral("Name"), QStringLiteral("varchar(10)"), QString(), QStringLiteral("N/A")}),
        QStringLiteral("Name;varchar(10);;N/A"));
    EXPECT_EQ(SplitParts(QStringLiteral("Name,int,,x"), QStringLiteral(",")).size(), 4);

    EXPECT_EQ(CompositeBoolText(true), QStringLiteral("-1"));
    EXPECT_EQ(CompositeBoolText(false), QStringLiteral("0"));
    const struct {
        const char* Text;
        bool Expected;
    } bools[] = {{"-1", true},   {"1", true},      {"0", false}, {" 7 ", true},
                 {"True", true}, {"FALSE", false}, {"", false},  {"yes-ish", false}};
    for (const auto& b : bools)
        EXPECT_EQ(ReadBoolText(QString::fromLatin1(b.Text)), b.Expected) << b.Text;
    EXPECT_TRUE(ReadBoolText(QStringLiteral("maybe"), true));
}

TEST(SessionValueTextTest, BooleanKeysAreWrittenAsDigitsAndReadAsIntegers) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("b.ini"));
    WriteFileBytes(path, "[Load]\r\nTwo=2\r\nWord=true\r\nEmpty=\r\n");
    TIniFile ini(path);
    WriteBoolKey(ini, QStringLiteral("Load"), QStringLiteral("MapColumns"), true);
    WriteBoolKey(ini, QStringLiteral("Load"), QStringLiteral("ShowViews"), false);
    EXPECT_EQ(ReadFileBytes(path),
              QByteArray("[Load]\r\nTwo=2\r\nWord=true\r\nEmpty=\r\nMapColumns=1\r\nShowViews=0\r\n"));
    EXPECT_TRUE(ReadBoolKey(ini, QStringLiteral("Load"), QStringLiteral("MapColumns")));
    EXPECT_FALSE(ReadBoolKey(ini, QStringLiteral("Load"), QStringLiteral("ShowViews"), true));
    EXPECT_TRUE(ReadBoolKey(ini, QStringLiteral("Load"), QStringLiteral("Two")));
    // Not an integer: the default, as an integer read gives it.
    EXPECT_FALSE(ReadBoolKey(ini, QStringLiteral("Load"), QStringLiteral("Word")));
    EXPECT_TRUE(ReadBoolKey(ini, QStringLiteral("Load"), QStringLiteral("Empty"), true));
    EXPECT_FALSE(ReadBoolKey(ini, QStringLiteral("Load"), QStringLiteral("Missing")));
}

TEST(SessionValueTextTest, CommaTextQuotesWhatWouldSplitAndReadsItBack) {
    const struct {
        QStringList Names;
        const char* Text;
    } cases[] = {
        {{QStringLiteral("Orders"), QStringLiteral("Customers")}, "Orders,Customers"},
        {{QStringLiteral("Order Details"), QStringLiteral("Orders")}, "\"Order Details\",Orders"},
        {{QStringLiteral("a,b"), QStringLiteral("say \"hi\"")}, "\"a,b\",\"say \"\"hi\"\"\""},
        {{QStringLiteral("tab\there")}, "\"tab\there\""},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, "a,,b"},
        {{QString()}, "\"\""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommaText(c.Names), QString::fromLatin1(c.Text));
        EXPECT_EQ(SplitCommaText(QString::fromLatin1(c.Text)), c.Names) << c.Text;
    }
    // Blanks outside quotes separate names too; a trailing comma gives a last empty name.
    EXPECT_EQ(SplitCommaText(QStringLiteral("  a b ,c,")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}));
    // An unclosed quote takes the rest of the text.
    EXPECT_EQ(SplitCommaText(QStringLiteral("\"open, name")), QStringList({QStringLiteral("open, name")}));
}
