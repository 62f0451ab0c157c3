/*
 * Tests for TIniFile against real files, with results compared as raw bytes so line endings and
 * spacing are part of each check. Writes keep comments, blank lines and untouched lines exactly as
 * they were. Lookups ignore case, and the first matching section and key win. Numbers and booleans
 * fall back to defaults on bad text. Long values and UTF-16 files with a byte-order mark
 * round-trip, and keys and sections can be deleted.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "platform/UIniFile.h"

#include <gtest/gtest.h>

TEST(IniFileTest, WritesReplaceInPlaceAppendAndKeepEverythingElse) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("s.ini"));
    WriteFileBytes(path, "; a comment\r\n[Load]\r\nSourceType=Table\r\nExtra = kept \r\n\r\n[SourceDB]\r\nServer=a\r\n");
    TIniFile ini(path);
    // "SOURCETYPE" matches the stored "SourceType" without case, and the line is rewritten in
    // place with the spelling passed here.
    ini.WriteString(QStringLiteral("load"), QStringLiteral("SOURCETYPE"), QStringLiteral("Query"));
    // A new key goes after the last entry of its section and before the blank line that ends it. A
    // new section is added at the end after a blank line, with CRLF endings like the rest of the
    // file.
    ini.WriteString(QStringLiteral("Load"), QStringLiteral("DestType"), QStringLiteral("Table"));
    ini.WriteString(QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("; a comment\r\n[Load]\r\nSOURCETYPE=Query\r\nExtra = kept \r\n"
                                              "DestType=Table\r\n\r\n[SourceDB]\r\nServer=a\r\n\r\n[New]\r\nA=1\r\n"));
}

TEST(IniFileTest, ReadsMatchWithoutCaseFirstOccurrenceCountsAndValuesAreTrimmed) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("s.ini"));
    // Two sections differ only in case, and "Key" and "key" repeat. Reads take the first match, so
    // "Other" in the second [main] is never found, while ReadSections and ReadSection list every
    // name as written. Values are trimmed, so "  first value  " reads as "first value".
    WriteFileBytes(path, "[Main]\nKey =  first value  \nkey=second\n[main]\nOther=x\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("KEY")), QStringLiteral("first value"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Other"), QStringLiteral("def")),
              QStringLiteral("def")); // the second [main] is never consulted
    EXPECT_EQ(ini.ReadString(QStringLiteral("None"), QStringLiteral("Key"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Main"), QStringLiteral("main")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("main")), QStringList({QStringLiteral("Key"), QStringLiteral("key")}));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("main"), QStringLiteral("KEY")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("main"), QStringLiteral("Other")));
    // Enclosing quotation marks are kept: lists of quoted names must come back as written.
    TIniFile w(path);
    w.WriteString(QStringLiteral("Main"), QStringLiteral("Q"), QStringLiteral("\"Order Details\""));
    EXPECT_EQ(w.ReadString(QStringLiteral("Main"), QStringLiteral("Q")), QStringLiteral("\"Order Details\""));
}

TEST(IniFileTest, NumbersAndBooleansAreReadLeniently) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("n.ini"));
    WriteFileBytes(path, "[S]\nI=42\nBad=4x\nT=1\nF=0\nMinus=-1\nWord=True\nJunk=maybe\n");
    const TIniFile ini(path);
    // ReadInteger returns the default for "4x" just as for a missing key. ReadBool treats 1 and -1
    // as true, accepts the word True, and returns the default for text like "maybe".
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("I"), 7), 42);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Bad"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Missing"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("T"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("F"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Minus"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Word"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Junk"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Junk"), false));
}

TEST(IniFileTest, LongValuesAreReadWholeAndLineBreaksAreRefused) {
    TTempFolder dir;
    const QString file = dir.File(QStringLiteral("l.ini"));
    TIniFile ini(file);
    // A value of a megabyte and more (a long query) comes back whole, its last characters included,
    // whether this class or another program wrote it.
    const QString longValue = QString(1024 * 1024 + 10, QLatin1Char('x')) + QStringLiteral("end");
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Sql"), longValue);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Sql")), longValue);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("S")), QStringList{QStringLiteral("Sql=") + longValue});
    // Written by hand with a space after '=' and a trailing space: the read trims both to give
    // longValue plus "z", and the key on the next line is still found, so the long line is read to
    // its end.
    WriteFileBytes(file, "[S]\r\nSql= " + longValue.toLatin1() + "z \r\nNext=1\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("Sql")), longValue + QLatin1Char('z'));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Next"), 0), 1);
    // A value holding CR LF is refused with an exception, and nothing is stored, as the read of K
    // falling back to "none" shows.
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\r\nb")), Exception);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST(IniFileTest, EncodingsByteOrderMarksAndOtherWritersAreHonoured) {
    TTempFolder dir;
    const QString utf16 = dir.File(QStringLiteral("u16.ini"));
    // The file begins with the UTF-16 little-endian byte-order mark, followed by the text's UTF-16
    // code units, including a surrogate pair for the character outside the Basic Multilingual
    // Plane.
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = QStringLiteral("[S]\r\nName=Zo\u00eb \U0001F600\r\n");
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteFileBytes(utf16, bytes);
    TIniFile a(utf16);
    EXPECT_EQ(a.ReadString(QStringLiteral("S"), QStringLiteral("Name")), QStringLiteral("Zo\u00eb \U0001F600"));
    TIniFile b(utf16);
    b.WriteString(QStringLiteral("S"), QStringLiteral("More"), QStringLiteral("\u00e9"));
    // The other object sees the write, and the file keeps its mark and encoding.
    EXPECT_EQ(a.ReadString(QStringLiteral("S"), QStringLiteral("More")), QStringLiteral("\u00e9"));
    // After b's write the file must still start with FF FE and then '[' as a two-byte unit, so the
    // file keeps its UTF-16 encoding.
    EXPECT_TRUE(ReadFileBytes(utf16).startsWith(QByteArray("\xFF\xFE[\0", 4)));

    // A new file is in the system code page (UTF-8 here), without a mark.
    const QString created = dir.File(QStringLiteral("new.ini"));
    TIniFile c(created);
    c.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("\u00e9"));
    // The new file gets CRLF endings and no mark, and é is stored as its two UTF-8 bytes.
    EXPECT_EQ(ReadFileBytes(created), QByteArray("[S]\r\nK=\xC3\xA9\r\n"));
}

TEST(IniFileTest, DeletesKeysAndSections) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("d.ini"));
    WriteFileBytes(path, "[A]\r\nX=1\r\nY=2\r\n[B]\r\nZ=3\r\n");
    TIniFile ini(path);
    // Names in deletes match without case: "a"/"x" removes X from [A], and "b" removes [B] with
    // its keys, leaving only [A] and Y=2 in the file.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("x"));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[A]\r\nY=2\r\n"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")), QStringList{QStringLiteral("Y=2")});
}
