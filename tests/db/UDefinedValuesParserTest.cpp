/*
 * Tests how DEFINE lines in a script supply values for &&name references, how define lines are
 * stripped, and how single-ampersand macro names are found and replaced.
 */
#include "common/BwTestEnvironment.h"

#include "db/UDefinedValuesParser.h"

#include <gtest/gtest.h>

// One DEFINE line may hold several pairs, with spaces around '=' and a quoted value, and the
// quotes are dropped. References match names without regard to case, as &&TBL shows. A reference
// to an undefined longer name like &&tblx is left untouched, and Substitute keeps the DEFINE lines
// themselves.
TEST(DefinedValuesParserTest, DefinedValuesReplaceTheirReferencesAndTheDefineLinesStay) {
    TDefinedValuesParser parser;
    parser.Script = QStringLiteral("DEFINE tbl=orders\r\nDEFINE who = \"Ann Lee\" n =3\r\n"
                                   "select * from &&TBL where name = '&&who' and n < &&n and x = &&tblx");
    parser.CollectDefinedValues();
    EXPECT_EQ(parser.DefinedValues(),
              QStringList({QStringLiteral("tbl=orders"), QStringLiteral("who=Ann Lee"), QStringLiteral("n=3")}));
    parser.Substitute();
    EXPECT_EQ(parser.Script, QStringLiteral("DEFINE tbl=orders\r\nDEFINE who = \"Ann Lee\" n =3\r\n"
                                            "select * from orders where name = 'Ann Lee' and n < 3 and x = &&tblx"));
    EXPECT_EQ(TDefinedValuesParser::WithoutDefineLines(parser.Script),
              QStringLiteral("select * from orders where name = 'Ann Lee' and n < 3 and x = &&tblx"));
    // A line that merely starts with a word beginning with DEFINE is not a define line, so it is
    // kept.
    EXPECT_EQ(TDefinedValuesParser::WithoutDefineLines(QStringLiteral("DEFINED_X\nselect 1")),
              QStringLiteral("DEFINED_X\nselect 1"));
}

TEST(DefinedValuesParserTest, MacrosAreNamesAfterOneAmpersandOutsideTextsAndComments) {
    // Text inside quotes, text after "--", && references and a&b are not taken as macros. &region2
    // is its own name, so replacing region leaves it alone.
    const QString text = QStringLiteral("select 'AT&T', &&done, a&b from t where r = &region -- &note\n and &region2 = 1");
    EXPECT_EQ(TDefinedValuesParser::MacroNames(text), QStringList({QStringLiteral("region"), QStringLiteral("region2")}));
    EXPECT_EQ(TDefinedValuesParser::ReplaceMacro(text, QStringLiteral("region"), QStringLiteral("'north'")),
              QStringLiteral("select 'AT&T', &&done, a&b from t where r = 'north' -- &note\n and &region2 = 1"));
}
