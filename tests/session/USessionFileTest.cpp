/*
 * Tests for saving convert sessions to INI-style files and loading them back, using the stub
 * source, destination and item map from the session test support. A new file gets its keys in the
 * order of the session's option models; a loaded file keeps comments, unknown keys and other
 * sections, and changed values are replaced in place, with the previous content kept in a .bak
 * file. Loading fills missing or empty keys with defaults, reads section and key names in any
 * case, and records loads and refreshes in the stub journal. Saves and loads also move the file to
 * the top of a recent list chosen by session kind, while WriteModels touches neither the backup
 * nor the list.
 */
#include "common/BwTestEnvironment.h"
#include "session/SessionTestSupport.h"

#include "platform/URegistry.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class SessionFileTest : public ::testing::Test {
protected:
    // Clears the stub journal and both recent lists, so the journal and list checks below do not
    // see entries left by another test.
    void SetUp() override {
        StubJournal().clear();
        TRecentFileList(QStringLiteral("Brindlewick\\TableSessions")).Clear();
        TRecentFileList(QStringLiteral("Brindlewick\\QuerySessions")).Clear();
    }

    std::unique_ptr<TConvertSession> NewTableSession() {
        // A table-to-table session built through the stub factory.
        return Factory.CreateSession(TConvertTypeOptions::FromConvertType(QStringLiteral("TableToTable")));
    }

    // A table session with every value of the keys the session's own options write.
    std::unique_ptr<TConvertSession> FilledTableSession() {
        auto session = NewTableSession();
        StubSource(*session).Table = QStringLiteral("Orders");
        // The CRLF in the SQL is written as {<br>} in the file, so the value stays on one line.
        StubSource(*session).Sql = QStringLiteral("select *\r\nfrom Orders");
        StubDest(*session).Table = QStringLiteral("OrdersCopy");
        session->RowsSelectOptions()->LoadRowsType = QStringLiteral("Part");
        session->RowsSelectOptions()->LoadRows = 100;
        session->RowsSelectOptions()->SkipRows = 10;
        session->MiscOptions()->ErrorsToAllow = 7;
        session->MiscOptions()->LogFile = QStringLiteral("C:\\logs\\orders.log");
        return session;
    }

    TStubSessionFactory Factory;
    TTempFolder Dir;
};
} // namespace

// Expected order: type options, stub source, stub destination, rows selection, then misc options,
// all under [Load]; no .bak because no earlier file existed, and FileName becomes the saved path.
TEST_F(SessionFileTest, ANewFileHoldsTheKeysInTheOrderOfTheOptions) {
    auto session = FilledTableSession();
    const QString path = Dir.File(QStringLiteral("orders.uld"));
    session->SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[Load]\r\n"
                                              "ConvertType=TableToTable\r\n"
                                              "SourceType=Table\r\n"
                                              "DestType=Table\r\n"
                                              "SourceStoreType=\r\n"
                                              "StubTable=Orders\r\n"
                                              "StubSql=select *{<br>}from Orders\r\n"
                                              "StubDestTable=OrdersCopy\r\n"
                                              "LoadRowsType=Part\r\n"
                                              "LoadRows=100\r\n"
                                              "SkipRows=10\r\n"
                                              "ErrorsToAllow=7\r\n"
                                              "LogFile=C:\\logs\\orders.log\r\n"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
    EXPECT_EQ(session->FileName, path);
}

// The hand-written text has a comment, a lowercase section name, an extra key, an unknown key and
// two further sections; saving it unchanged must reproduce it byte for byte, and the .bak then
// holds the same text.
TEST_F(SessionFileTest, SavingALoadedFileGivesTheSameTextAndKeepsWhatItDoesNotWrite) {
    const QString path = Dir.File(QStringLiteral("kept.uld"));
    const QByteArray text = "; written by hand\r\n"
                            "[load]\r\n"
                            "ConvertType=TableToTable\r\n"
                            "SourceType=Table\r\n"
                            "DestType=Table\r\n"
                            "SourceStoreType=\r\n"
                            "UpdateKey=Id\r\n"
                            "StubTable=Orders\r\n"
                            "StubSql=a{<br>}b\r\n"
                            "StubDestTable=Copy\r\n"
                            "LoadRowsType=All\r\n"
                            "LoadRows=0\r\n"
                            "SkipRows=0\r\n"
                            "ErrorsToAllow=50\r\n"
                            "LogFile=\r\n"
                            "Unknown=stays\r\n"
                            "\r\n"
                            "[SourceDB]\r\n"
                            "Server=db1\r\n"
                            "Database=Sales\r\n"
                            "\r\n"
                            "[TargetDB]\r\n"
                            "Server=db2\r\n";
    WriteFileBytes(path, text);
    auto session = Factory.LoadConvertSession(path);
    session->SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), text);
    EXPECT_EQ(ReadFileBytes(path + QStringLiteral(".bak")), text);

    // A changed value is replaced in place; nothing else moves.
    session->MiscOptions()->ErrorsToAllow = 0;
    session->SaveToFile(path);
    QByteArray changed = text;
    changed.replace("ErrorsToAllow=50", "ErrorsToAllow=0");
    EXPECT_EQ(ReadFileBytes(path), changed);
    EXPECT_EQ(ReadFileBytes(path + QStringLiteral(".bak")), text); // the previous content
}

TEST_F(SessionFileTest, KeysOfTheSessionOptionsRoundTripAndMissingKeysTakeTheirDefaults) {
    const QString path = Dir.File(QStringLiteral("round.uld"));
    auto saved = FilledTableSession();
    saved->SaveToFile(path);
    auto loaded = Factory.LoadConvertSession(path);
    // Equals compares each option object's values, so the loaded session matches the one it was
    // saved from.
    EXPECT_TRUE(loaded->Equals(*saved));
    EXPECT_EQ(loaded->RowsSelectOptions()->LoadRowsType, QStringLiteral("Part"));
    EXPECT_TRUE(loaded->RowsSelectOptions()->IsPart());
    EXPECT_EQ(loaded->RowsSelectOptions()->LoadRows, 100);
    EXPECT_EQ(loaded->RowsSelectOptions()->SkipRows, 10);
    EXPECT_EQ(loaded->MiscOptions()->ErrorsToAllow, 7);
    EXPECT_EQ(loaded->MiscOptions()->LogFile, QStringLiteral("C:\\logs\\orders.log"));
    EXPECT_EQ(StubSource(*loaded).Sql, QStringLiteral("select *\r\nfrom Orders"));

    // Each option object compares its own values.
    loaded->RowsSelectOptions()->SkipRows = 11;
    EXPECT_FALSE(loaded->Equals(*saved));
    loaded->RowsSelectOptions()->SkipRows = 10;
    loaded->MiscOptions()->LogFile.clear();
    EXPECT_FALSE(loaded->Equals(*saved));

    // Only the type keys: every other key takes its default, ErrorsToAllow 50.
    const QString bare = Dir.File(QStringLiteral("bare.uld"));
    // Section and key names are matched regardless of case; every key besides the type keys is
    // missing here, so each takes its default (empty type, rows 0, ErrorsToAllow 50, no log file).
    WriteFileBytes(bare, "[LOAD]\r\nconverttype=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n");
    auto defaults = Factory.LoadConvertSession(bare);
    EXPECT_EQ(defaults->RowsSelectOptions()->LoadRowsType, QString());
    EXPECT_FALSE(defaults->RowsSelectOptions()->IsPart());
    EXPECT_EQ(defaults->RowsSelectOptions()->LoadRows, 0);
    EXPECT_EQ(defaults->RowsSelectOptions()->SkipRows, 0);
    EXPECT_EQ(defaults->MiscOptions()->ErrorsToAllow, 50);
    EXPECT_EQ(defaults->MiscOptions()->LogFile, QString());

    // "part" in any letter case selects rows.
    WriteFileBytes(bare, "[Load]\r\nLoadRowsType=PART\r\nLoadRows=\r\nErrorsToAllow=\r\n");
    auto lenient = Factory.LoadConvertSession(bare);
    EXPECT_TRUE(lenient->RowsSelectOptions()->IsPart());
    EXPECT_EQ(lenient->RowsSelectOptions()->LoadRows, 0);
    EXPECT_EQ(lenient->MiscOptions()->ErrorsToAllow, 50);
}

// Loading runs source load and refresh, then destination load and refresh, then the map load, and
// the journal must show exactly that order.
TEST_F(SessionFileTest, OptionsLoadAndRefreshInTheirOrder) {
    const QString path = Dir.File(QStringLiteral("order.uld"));
    FilledTableSession()->SaveToFile(path);
    StubJournal().clear();
    Factory.LoadConvertSession(path);
    EXPECT_EQ(StubJournal(), QStringList({QStringLiteral("load source"), QStringLiteral("refresh source"),
                                          QStringLiteral("load dest"), QStringLiteral("refresh dest"),
                                          QStringLiteral("load map")}));
}

// An empty file setting gives the section name "Convert" and no recent list, and WriteModels
// writes under that section.
TEST_F(SessionFileTest, ASessionWithoutSectionNameUsesConvert) {
    TConvertSession session(TConvertTypeOptions::FromConvertType(QStringLiteral("TableToTable")),
                            TSessionFileSetting{}, Factory);
    EXPECT_EQ(session.SectionName(), QStringLiteral("Convert"));
    EXPECT_EQ(session.RecentFiles(), nullptr);
    StubSource(session).Table = QStringLiteral("T");
    const QString path = Dir.File(QStringLiteral("plain.ini"));
    session.WriteModels(path);
    EXPECT_TRUE(ReadFileBytes(path).startsWith("[Convert]\r\nConvertType=TableToTable\r\n"));
    TConvertSession again(TConvertTypeOptions::FromConvertType(QStringLiteral("TableToTable")),
                          TSessionFileSetting{}, Factory);
    again.LoadFromFile(path);
    EXPECT_EQ(StubSource(again).Table, QStringLiteral("T"));
    // A name without a known extension keeps the convert type the file names.
    EXPECT_EQ(again.TypeOptions()->ConvertType, QStringLiteral("TableToTable"));
}

// Each save puts its file first, so the second save leads; loading the first file moves it back to
// the top.
TEST_F(SessionFileTest, SavesAndLoadsPutTheFileAtTheTopOfTheKindsRecentList) {
    TRecentFileList recent(QStringLiteral("Brindlewick\\TableSessions"));
    const QString first = Dir.File(QStringLiteral("first.uld"));
    const QString second = Dir.File(QStringLiteral("second.uld"));
    FilledTableSession()->SaveToFile(first);
    FilledTableSession()->SaveToFile(second);
    EXPECT_EQ(recent.Items(), QStringList({second, first}));
    Factory.LoadConvertSession(first);
    EXPECT_EQ(recent.Items(), QStringList({first, second}));
    // Writing the models alone (the copy of the last run) touches neither backup nor list.
    const QString dump = Dir.File(QStringLiteral("recent.uld"));
    FilledTableSession()->WriteModels(dump);
    EXPECT_EQ(recent.Items(), QStringList({first, second}));
    EXPECT_TRUE(TRecentFileList(QStringLiteral("Brindlewick\\QuerySessions")).Items().isEmpty());
}

// A session with no file counts as modified; it is blank until both a source and a destination
// item are set, and its caption is built from the two descriptions.
TEST_F(SessionFileTest, ModifiedCaptionAndBlank) {
    auto session = NewTableSession();
    EXPECT_TRUE(session->IsModified()); // no file yet
    EXPECT_TRUE(session->IsBlank());
    EXPECT_EQ(session->GetCaption(), QStringLiteral("From : DB: src, Table: \r\nTo : "));
    StubSource(*session).Table = QStringLiteral("Orders");
    EXPECT_TRUE(session->IsBlank()); // no destination yet
    StubDest(*session).Table = QStringLiteral("Copy");
    EXPECT_FALSE(session->IsBlank());
    EXPECT_EQ(session->GetCaption(),
              QStringLiteral("From : DB: src, Table: Orders\r\nTo : DB: dst, Table: Copy"));
    StubSource(*session).Count = 0;
    StubSource(*session).Table.clear();
    EXPECT_TRUE(session->IsBlank()); // no included item

    // Once saved, the caption is the file path, and IsModified compares the session with the
    // file's content, so restoring the value makes it unmodified again.
    auto saved = FilledTableSession();
    const QString path = Dir.File(QStringLiteral("mod.uld"));
    saved->SaveToFile(path);
    EXPECT_FALSE(saved->IsBlank());
    EXPECT_EQ(saved->GetCaption(), path);
    EXPECT_FALSE(saved->IsModified());
    saved->MiscOptions()->ErrorsToAllow = 8;
    EXPECT_TRUE(saved->IsModified());
    saved->MiscOptions()->ErrorsToAllow = 7;
    EXPECT_FALSE(saved->IsModified());
    // Someone else edits the file.
    TIniFile(path).WriteString(QStringLiteral("Load"), QStringLiteral("StubTable"), QStringLiteral("Other"));
    EXPECT_TRUE(saved->IsModified());
    // A file that is gone counts as modified.
    QFile::remove(path);
    EXPECT_TRUE(saved->IsModified());

    // A session of another kind is never equal.
    auto query = Factory.CreateSession(TConvertTypeOptions::FromConvertType(QStringLiteral("QueryToTable")));
    EXPECT_FALSE(NewTableSession()->Equals(*query));
    EXPECT_TRUE(NewTableSession()->Equals(*NewTableSession()));
}

// ItemCount reads the stub source's Count; AfterConvertOne passes the item index on to the item
// map, which records it in Completed.
TEST_F(SessionFileTest, ItemCountAndCompletionGoThroughTheItemMap) {
    auto session = FilledTableSession();
    StubSource(*session).Count = 3;
    EXPECT_EQ(session->ItemCount(), 3);
    session->AfterConvertOne(2);
    EXPECT_EQ(dynamic_cast<TStubItemMap&>(*session->ItemMap()).Completed, QList<int>{2});
    EXPECT_EQ(session->ItemMap()->SourceSet, session->SourceSet());
    EXPECT_EQ(session->ItemMap()->DestSet, session->DestSet());
    // Six models, with the type options first and the rows selection and misc options at positions
    // 4 and 5.
    ASSERT_EQ(session->Models().size(), 6u);
    EXPECT_EQ(session->Models()[0].get(), session->TypeOptions());
    EXPECT_EQ(session->Models()[4].get(), session->RowsSelectOptions());
    EXPECT_EQ(session->Models()[5].get(), session->MiscOptions());
    EXPECT_NE(session->Item(), nullptr);
}

// A .txt file with no type keys: the test expects ErrorOf to report something other than "no
// error" when the real factory loads it.
TEST_F(SessionFileTest, AFileWithoutTypeKeysOrKnownExtensionCannotBeLoaded) {
    const QString path = Dir.File(QStringLiteral("notes.txt"));
    WriteFileBytes(path, "[Load]\r\nStubTable=T\r\n");
    TRowfarerSessionObjectFactory real;
    EXPECT_NE(ErrorOf([&] { real.LoadSession(path); }), QStringLiteral("no error"));
}
