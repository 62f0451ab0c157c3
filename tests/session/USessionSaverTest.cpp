#include "common/BwTestEnvironment.h"
#include "session/SessionTestSupport.h"

#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"
#include "session/UConvertMiscOptions.h"
#include "session/USessionManager.h"
#include "session/USessionSaver.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
class SessionSaverTest : public ::testing::Test {
protected:
    std::unique_ptr<TConvertSession> TableSession() {
        auto session =
            Factory.CreateSession(TConvertTypeOptions::FromConvertType(QStringLiteral("TableToTable")));
        StubSource(*session).Table = QStringLiteral("Orders");
        StubDest(*session).Table = QStringLiteral("Copy");
        return session;
    }

    TStubSessionFactory Factory;
    TTempFolder Dir;
};
} // namespace

TEST_F(SessionSaverTest, TypedNamesArePlacedCompletedOrRefused) {
    TSpecialFoldersScope folders(Dir.File(QStringLiteral("appdata")), Dir.File(QStringLiteral("docs")));
    const QString documents = Dir.File(QStringLiteral("docs/Brindlewick/"));
    const QString existing = Dir.File(QStringLiteral("existing.ses"));
    WriteFileBytes(existing, "keep");
    const struct {
        QString Typed;
        bool Ok;
        QString FileName;
        QString Error;
    } cases[] = {
        {QStringLiteral("   "), false, QString(), QStringLiteral("Please choose/enter Sessoin file.")},
        {QStringLiteral(" daily orders "), true, documents + QStringLiteral("daily_orders.uld"), QString()},
        {QStringLiteral("orders.txt"), true, documents + QStringLiteral("orders.txt"), QString()},
        {Dir.File(QStringLiteral("with blank")), true, Dir.File(QStringLiteral("with blank.uld")), QString()},
        {existing, true, existing, QString()},
    };
    for (const auto& c : cases) {
        const TSessionFileNameCheck check = TSessionSaver::CheckFileName(c.Typed, QStringLiteral("uld"));
        EXPECT_EQ(check.Ok, c.Ok) << c.Typed.toStdString();
        EXPECT_EQ(check.ErrorText, c.Error) << c.Typed.toStdString();
        if (c.Ok) {
            EXPECT_EQ(check.FileName, c.FileName);
            EXPECT_TRUE(QFile::exists(check.FileName)); // created empty when it was missing
        }
    }
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("keep"));

    const QString unreachable = Dir.File(QStringLiteral("no/such/folder/s.uld"));
    const TSessionFileNameCheck refused = TSessionSaver::CheckFileName(unreachable, QStringLiteral("uld"));
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(refused.ErrorText.startsWith(QStringLiteral("Can not create Session file \"") + unreachable +
                                             QStringLiteral("\": ")))
        << refused.ErrorText.toStdString();
    EXPECT_TRUE(refused.ErrorText.endsWith(QStringLiteral(", please select another file.")));
}

TEST_F(SessionSaverTest, TheDialogSavesUnderTheCheckedNameAndOffersTheBatchFile) {
    TSpecialFoldersScope folders(Dir.File(QStringLiteral("appdata")), Dir.File(QStringLiteral("docs")));
    auto session = TableSession();
    TSessionSaver::TDialogRequest seen;
    bool makeBatch = true;
    TSessionSaveDialogScope dialog([&](const TSessionSaver::TDialogRequest& request) {
        seen = request;
        const TSessionFileNameCheck check = request.CheckFileName(QStringLiteral("night run"));
        return TSessionSaver::TDialogResult{check.Ok, check.FileName, makeBatch};
    });
    QStringList batchFiles;
    TSessionManager::SetBatchFileDialogRunner(
        [&](TLogonBatchFileCreator*, const QString& sessionFile) { batchFiles << sessionFile; });

    TSessionManager manager(nullptr);
    EXPECT_TRUE(manager.SaveAs(*session));
    const QString saved = Dir.File(QStringLiteral("docs/Brindlewick/night_run.uld"));
    EXPECT_EQ(session->FileName, saved);
    EXPECT_TRUE(ReadFileBytes(saved).startsWith("[Load]\r\nConvertType=TableToTable\r\n"));
    EXPECT_EQ(batchFiles, QStringList{saved});
    EXPECT_EQ(seen.FileName, QString());
    EXPECT_EQ(seen.Filter, QStringLiteral("Import From Table Session(*.uld)|*.uld"));
    EXPECT_EQ(seen.DefaultExt, QStringLiteral("uld"));
    EXPECT_EQ(seen.Label,
              QStringLiteral("Save Session (From : DB: src, Table: Orders  To : DB: dst, Table: Copy)"));

    // Saved again over itself: the label shows the file and a backup is left.
    makeBatch = false;
    EXPECT_TRUE(manager.SaveAs(*session));
    EXPECT_EQ(seen.Label, QStringLiteral("Save Session (") + saved + QLatin1Char(')'));
    EXPECT_TRUE(QFile::exists(saved + QStringLiteral(".bak")));
    EXPECT_EQ(batchFiles.size(), 1);
    TSessionManager::SetBatchFileDialogRunner(nullptr);
}

TEST_F(SessionSaverTest, CancelOrNoDialogSavesNothing) {
    auto session = TableSession();
    TSessionManager manager(nullptr);
    {
        TSessionSaveDialogScope noDialog(nullptr);
        EXPECT_FALSE(manager.SaveAs(*session));
    }
    TSessionSaveDialogScope cancel(
        [](const TSessionSaver::TDialogRequest&) { return TSessionSaver::TDialogResult{}; });
    TSessionSaver saver(*session);
    EXPECT_FALSE(saver.SaveWithDialog());
    EXPECT_FALSE(saver.BatchFileWanted());
    EXPECT_EQ(session->FileName, QString());
}

TEST_F(SessionSaverTest, OnlyAChangedSessionThatTheUserWantsSavedNeedsSaving) {
    QStringList questions;
    bool answer = true;
    TUserPromptScope prompt({nullptr, nullptr, [&](const QString& text) {
                                 questions << text;
                                 return answer;
                             },
                             nullptr, nullptr});
    auto blank = Factory.CreateSession(TConvertTypeOptions::FromConvertType(QStringLiteral("TableToTable")));
    EXPECT_FALSE(TSessionSaver(*blank).NeedsSave());

    auto session = TableSession();
    EXPECT_TRUE(TSessionSaver(*session).NeedsSave());
    EXPECT_EQ(questions.last(),
              QStringLiteral(
                  "Save changed session now?\r\nFrom : DB: src, Table: Orders\r\nTo : DB: dst, Table: Copy"));
    answer = false;
    EXPECT_FALSE(TSessionSaver(*session).NeedsSave());

    // Loaded and unchanged: nothing is asked.
    const QString path = Dir.File(QStringLiteral("same.uld"));
    session->SaveToFile(path);
    auto loaded = Factory.LoadConvertSession(path);
    questions.clear();
    answer = true;
    EXPECT_FALSE(TSessionSaver(*loaded).NeedsSave());
    EXPECT_TRUE(questions.isEmpty());
    loaded->MiscOptions()->LogFile = QStringLiteral("other.log");
    EXPECT_TRUE(TSessionSaver(*loaded).NeedsSave());
    EXPECT_EQ(questions.last(), QStringLiteral("Save changed session now?\r\n") + path);
}

TEST(ConvertMiscOptionsTest, TheProposedLogFileIsDatedInTheDataFolder) {
    TTempFolder dir;
    TSpecialFoldersScope folders(dir.File(QStringLiteral("appdata")), dir.File(QStringLiteral("docs")));
    EXPECT_EQ(TConvertMiscOptions::DefaultLogFileName(QDate(2024, 3, 9)),
              dir.File(QStringLiteral("appdata/Brindlewick/20240309.log")));
}
