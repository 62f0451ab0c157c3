#include "common/BwMemoryReader.h"
#include "common/BwTestEnvironment.h"

#include "platform/USpecialFolders.h"
#include "writers/UBadFileCreator.h"
#include "writers/UTxtWriter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
struct BadFileTest : ::testing::Test {
    TTempFolder Folder;
    TMemoryReader Reader;

    BadFileTest() {
        Reader.Names = {QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("note")};
        Reader.Rows << TMemoryReader::TRow{QStringLiteral("1"), QStringLiteral("say \"hi\"\r\nthere, now"),
                                           QString()}
                    << TMemoryReader::TRow{QStringLiteral("2"), QStringLiteral("äö€😀"), std::nullopt};
        Reader.BadFileName = Folder.File(QStringLiteral("orders_bad.csv"));
        Reader.Open();
    }
};
} // namespace

// A record: every value in double quotes, inner quotes doubled, CR made a blank and LF dropped, commas
// kept inside the quotes, NULL as nothing between the commas; UTF-8 after a byte order mark.
TEST_F(BadFileTest, RecordBytes) {
    TBadFileCreator bad;
    bad.Init(&Reader);
    EXPECT_EQ(bad.FileName, Folder.File(QStringLiteral("orders_bad.csv")));
    EXPECT_EQ(bad.FieldCount, 3);
    bad.StartCreate();
    bad.WriteRow();
    Reader.Next();
    bad.WriteRow();
    EXPECT_TRUE(bad.HasData);
    bad.Finish();
    EXPECT_EQ(ReadFileBytes(bad.FileName),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"1\",\"say \"\"hi\"\" there, now\",\"\"\r\n"
                                                          "\"2\",\"äö€😀\",\r\n")
                                               .toUtf8());
}

// Rows of a failed batch and lines join the same file, in the same form and encoding, and rows refused
// afterwards still reach it.
TEST_F(BadFileTest, BatchRowsAndLinesShareTheFile) {
    TBadFileCreator bad;
    bad.Init(&Reader);
    bad.StartCreate();
    TRowValues first;
    first.Values = {QStringLiteral("7"), QStringLiteral("a,b"), QString()};
    first.Nulls = {false, false, true};
    bad.WriteRows({first});
    bad.WriteLines(QStringLiteral("\r\n7,'a,b',null"));
    bad.WriteRow();
    bad.Finish();
    EXPECT_EQ(
        QString::fromUtf8(ReadFileBytes(bad.FileName).mid(3)),
        QStringLiteral("\"7\",\"a,b\",\r\n\r\n7,'a,b',null\r\n\"1\",\"say \"\"hi\"\" there, now\",\"\"\r\n"));
}

// A run that refuses nothing leaves no bad file and removes the previous run's; a run that refuses rows
// keeps the previous file once as ".bak".
TEST_F(BadFileTest, LifecycleAcrossRuns) {
    const QString name = Folder.File(QStringLiteral("orders_bad.csv"));
    for (int run = 1; run <= 3; ++run) {
        TBadFileCreator bad;
        bad.Init(&Reader);
        bad.StartCreate();
        Reader.Open();
        for (int i = 1; i < run && i <= 2; ++i) {
            bad.WriteRow();
            Reader.Next();
        }
        bad.Finish();
    }
    // Run 1 wrote nothing, run 2 one row, run 3 two rows.
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(ReadFileBytes(name).count("\r\n"), 2);
    EXPECT_EQ(ReadFileBytes(name + QStringLiteral(".bak")).count("\r\n"), 1);

    TBadFileCreator empty;
    empty.Init(&Reader);
    empty.StartCreate();
    empty.Finish();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_TRUE(QFile::exists(name + QStringLiteral(".bak")));
}

// Within one run the items that share a bad file append to it: a later item neither renames, empties
// nor removes what an earlier one saved, and the file has one byte order mark. The next run starts
// afresh.
TEST_F(BadFileTest, ItemsOfOneRunAppendToTheirSharedFile) {
    const QString name = Folder.File(QStringLiteral("orders_bad.csv"));
    WriteFileBytes(name, "earlier run\r\n");
    {
        TBadFileCreator::TRunScope run;
        for (int item = 1; item <= 3; ++item) {
            TBadFileCreator bad;
            bad.Init(&Reader);
            bad.StartCreate();
            Reader.Open();
            // The second item refuses nothing.
            if (item != 2)
                bad.WriteRow();
            bad.Finish();
        }
    }
    const QByteArray bytes = ReadFileBytes(name);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"1\""));
    EXPECT_EQ(bytes.count("\xEF\xBB\xBF"), 1);
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_EQ(ReadFileBytes(name + QStringLiteral(".bak")), QByteArray("earlier run\r\n"));

    TBadFileCreator next;
    next.Init(&Reader);
    next.StartCreate();
    next.Finish();
    EXPECT_FALSE(QFile::exists(name));
}

// A path that cannot be written sends the file to the documents folder's "Brindlewick" folder.
TEST_F(BadFileTest, UnwritablePathFallsBackToTheDocumentsFolder) {
    WriteFileBytes(Folder.File(QStringLiteral("blocker")), "x");
    Reader.BadFileName = Folder.File(QStringLiteral("blocker/sub/_bad.csv"));
    TBadFileCreator bad;
    bad.Init(&Reader);
    bad.StartCreate();
    bad.WriteRow();
    bad.Finish();
    const QString expected =
        QDir(TSpecialFolders::DocumentsFolder()).filePath(QStringLiteral("Brindlewick/_bad.csv"));
    EXPECT_EQ(QDir::cleanPath(bad.FileName), expected);
    EXPECT_TRUE(ReadFileBytes(expected).contains("\"1\""));
    QFile::remove(expected);
}

TEST(TxtWriterTest, HeaderNumbersAndTrailingDelimiter) {
    TTempFolder folder;
    TTxtWriter writer;
    writer.SetFileName(folder.File(QStringLiteral("out.txt")));
    writer.Encoding = QStringLiteral("UTF-8");
    writer.Delimiter = QStringLiteral(";");
    writer.WriteHeader = true;
    writer.TrailingDelimiter = true;
    writer.QuoteAll = false;
    writer.ReplaceLineBreaks = false;
    writer.DestFieldNames = {QStringLiteral("n"), QStringLiteral("s")};
    writer.SourceFieldNames = writer.DestFieldNames;
    writer.FieldTypes.insert(QStringLiteral("n"), ftInteger);
    writer.BeforeWork();
    writer.BeginRecord();
    writer.SetValue(0, QStringLiteral("12"));
    writer.SetValue(1, QStringLiteral("a\r\nb"));
    writer.Write();
    writer.AfterWork();
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("out.txt"))),
              QByteArray("\"n\";\"s\";\r\n12;\"a\r\nb\";\r\n"));
    EXPECT_EQ(writer.GetDestDescription(),
              QStringLiteral("To File: ") + folder.File(QStringLiteral("out.txt")));
}
