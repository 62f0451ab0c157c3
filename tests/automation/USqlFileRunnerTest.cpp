#include "common/BwTestEnvironment.h"

#include "app/UDBObjectFactory.h"
#include "automation/USqlFileRunner.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
struct SqlFileRunnerTest : ::testing::Test {
    TTempFolder Folder;
    TMemoryLogAppender Memory;
    TLogger& Log = TLog::GetLogger(QStringLiteral("sqlfile-test"));
    void SetUp() override {
        Memory.Level = TLogLevel::Info;
        Log.AddAppender(&Memory);
    }
    void TearDown() override { Log.RemoveAppender(&Memory); }
    // The logged messages without their time.
    QStringList Messages() const {
        QStringList messages;
        for (const QString& line : Memory.Lines)
            messages << line.mid(line.indexOf(QLatin1Char('\t')) + 1);
        return messages;
    }
};
} // namespace

TEST_F(SqlFileRunnerTest, ChoosesTheFileAndTheDatabase) {
    const struct {
        QMap<QString, QString> Params;
        const char* File;
        const char* Target;
    } cases[] = {
        {{{"sql", "c.sql"}, {"dest_sql", "b.sql"}, {"source_sql", "a.sql"}}, "a.sql", "source"},
        {{{"sql", "c.sql"}, {"dest_sql", " b.sql "}}, "b.sql", "dest"},
        {{{"sql", "c.sql"}, {"source_sql", ""}}, "c.sql", "check"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const auto choice = TSqlFileRunner::Choose([&c](const QString& name) { return c.Params.value(name); });
        EXPECT_EQ(choice.File, QString::fromLatin1(c.File));
        EXPECT_EQ(choice.Target, QString::fromLatin1(c.Target));
    }
    TDBObjectFactory source(QStringLiteral("Sqlite"));
    TDBObjectFactory target(QStringLiteral("Sqlite"));
    EXPECT_EQ(TSqlFileRunner::ChooseDatabase(QStringLiteral("source"), &source, &target), &source);
    EXPECT_EQ(TSqlFileRunner::ChooseDatabase(QStringLiteral("dest"), &source, &target), &target);
    EXPECT_EQ(TSqlFileRunner::ChooseDatabase(QStringLiteral("check"), &source, &target), &source);
    EXPECT_EQ(TSqlFileRunner::ChooseDatabase(QStringLiteral("check"), nullptr, &target), &target);
    EXPECT_EQ(TSqlFileRunner::ChooseDatabase(QStringLiteral("source"), nullptr, &target), nullptr);
}

TEST_F(SqlFileRunnerTest, RunsTheScriptAndLogsItsEnd) {
    TDBObjectFactory db(QStringLiteral("Sqlite"));
    db.Connection()->Database = Folder.File(QStringLiteral("run.db"));
    db.Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    db.Connection()->Connect();
    const QString script = Folder.File(QStringLiteral("run.sql"));
    WriteFileBytes(script, "\xEF\xBB\xBF" "create table r (a varchar(10));\r\ninsert into r values ('ä');\r\n"
                           "insert into nowhere values (1);\r\ninsert into r values ('never');\r\n");
    EXPECT_FALSE(TSqlFileRunner::Run(Log, &db, script));
    EXPECT_EQ(Messages(), QStringList({QStringLiteral("[info]\tstart execute sql."),
                                       QStringLiteral("[info]\tcreate table r (a varchar(10));\r\ninsert into r values ('ä');\r\n"
                                                      "insert into nowhere values (1);\r\ninsert into r values ('never');\r\n"),
                                       QStringLiteral("[error]\texception: insert into nowhere values (1);\r\n"
                                                      "no such table: nowhere (1)"),
                                       QStringLiteral("[info]\tend execute sql.")}));
    TUniQuery q;
    q.SetConnection(db.Connection());
    q.SetSQL(QStringLiteral("select a from r"));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("ä"));
    q.Next();
    EXPECT_TRUE(q.Eof());

    Memory.Clear();
    EXPECT_FALSE(TSqlFileRunner::Run(Log, nullptr, script));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("[error]\tcan not execute sql file, check your parameter sql/source_sql/dest_sql.")});

    Memory.Clear();
    EXPECT_FALSE(TSqlFileRunner::Run(Log, &db, Folder.File(QStringLiteral("missing.sql"))));
    EXPECT_EQ(Messages().size(), 3);
    EXPECT_TRUE(Messages().at(1).startsWith(QStringLiteral("[error]\texception: Cannot open file")));

    WriteFileBytes(script, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(u"select 1;"), 18));
    EXPECT_EQ(TSqlFileRunner::ReadScript(script), QStringLiteral("select 1;"));
    Memory.Clear();
    EXPECT_TRUE(TSqlFileRunner::Run(Log, &db, script));
}
