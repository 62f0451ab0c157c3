/*
 * Tests the runner of SQL files. It checks how the script and database are picked from parameters,
 * how a script runs statement by statement with one log line each, how script bytes are decoded,
 * and how a statement is shortened for the log. The fixture adds an in-memory appender at Info
 * level to a named logger in SetUp and removes it in TearDown. Messages drops each line's leading
 * time.
 */
#include "common/BwTestEnvironment.h"

#include "automation/USqlFileRunner.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlScriptSplitter.h"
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
    // The logger is fetched by name and outlives the fixture, while the appender is a fixture
    // member, so it must be removed before the fixture is destroyed.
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
    // "check" uses the source when there is one, else the target. "source" without a source gives
    // null.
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
    // A byte-order mark, CRLF lines, a third statement that fails and a fourth that therefore
    // never runs; Run returns false.
    WriteFileBytes(script, "\xEF\xBB\xBF" "create table r (a varchar(10));\r\ninsert into r values ('ä');\r\n"
                           "insert into nowhere values (1);\r\ninsert into r values ('never');\r\n");
    EXPECT_FALSE(TSqlFileRunner::Run(Log, &db, script));
    // One line per statement as it ran, never the whole text.
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 6) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages.at(0), QStringLiteral("[info]\tstart execute sql."));
    EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("[info]\tline 1: create table r (a varchar(10)); -> ")));
    EXPECT_EQ(messages.mid(2), QStringList({QStringLiteral("[info]\tline 2: insert into r values ('ä'); -> 1 row affected"),
                                            QStringLiteral("[info]\tline 3: insert into nowhere values (1); -> failed"),
                                            QStringLiteral("[error]\texception: insert into nowhere values (1);\r\n"
                                                           "no such table: nowhere (1)"),
                                            QStringLiteral("[info]\tend execute sql.")}));
    TUniQuery q;
    q.SetConnection(db.Connection());
    q.SetSQL(QStringLiteral("select a from r"));
    q.Open();
    // The non-ASCII value is stored, and only one row exists because the statement after the
    // failure did not run.
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("ä"));
    q.Next();
    EXPECT_TRUE(q.Eof());

    Memory.Clear();
    // A null database logs one error and nothing else.
    EXPECT_FALSE(TSqlFileRunner::Run(Log, nullptr, script));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("[error]\tcan not execute sql file, check your parameter sql/source_sql/dest_sql.")});

    Memory.Clear();
    // A missing file logs start, the open error and end.
    EXPECT_FALSE(TSqlFileRunner::Run(Log, &db, Folder.File(QStringLiteral("missing.sql"))));
    EXPECT_EQ(Messages().size(), 3);
    EXPECT_TRUE(Messages().at(1).startsWith(QStringLiteral("[error]\texception: Cannot open file")));

    // UTF-16 text with its mark: 9 code units make 18 bytes.
    WriteFileBytes(script, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(u"select 1;"), 18));
    EXPECT_EQ(TSqlFileRunner::ReadScript(script), QStringLiteral("select 1;"));
    Memory.Clear();
    EXPECT_TRUE(TSqlFileRunner::Run(Log, &db, script));
}

// Without a byte-order mark a script is UTF-8 when all of it is valid UTF-8, else 8-bit text: no
// byte becomes a replacement character.
TEST_F(SqlFileRunnerTest, ScriptsWithoutAByteOrderMarkLoseNoCharacter) {
    const struct {
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"select 'caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x99\x82';", QStringLiteral("select 'café 東 🙂';")},
        {"select 'caf\xE9';", QStringLiteral("select 'café';")},
        {"select 'caf\xC3\xA9', '\xE9t\xE9';", QStringLiteral("select 'cafÃ©', 'été';")},
        // A sequence cut off by the end of the file is no UTF-8.
        {"select 1 -- caf\xC3", QStringLiteral("select 1 -- caf") + QChar(0xC3)},
        // Encoded surrogates and overlong forms are no UTF-8 either.
        {"-- \xED\xA0\x80 \xC0\xAF", QStringLiteral("-- ") + QChar(0xED) + QChar(0xA0) + QChar(0x80) + QLatin1Char(' ') +
                                              QChar(0xC0) + QChar(0xAF)},
    };
    const QString script = Folder.File(QStringLiteral("plain.sql"));
    for (const auto& c : cases) {
        WriteFileBytes(script, c.Bytes);
        EXPECT_EQ(TSqlFileRunner::ReadScript(script), c.Text) << c.Bytes.toStdString();
    }
    // A script larger than one piece keeps the characters that pieces cut in two.
    QByteArray large;
    // Each line is 13 bytes, and about 3 MiB of them forces reading in pieces whose cuts fall
    // inside multi-byte sequences.
    while (large.size() < 3 * 1024 * 1024)
        large += "-- \xC3\xA9\xE6\x9D\xB1\xF0\x9F\x99\x82\n";
    WriteFileBytes(script, large);
    const QString text = TSqlFileRunner::ReadScript(script);
    EXPECT_EQ(text, QString::fromUtf8(large));
    EXPECT_FALSE(text.contains(QChar(QChar::ReplacementCharacter)));
}

TEST(SqlFileRunnerLineTest, AStatementIsLoggedByItsFirstLine) {
    TSqlScriptStatement statement{QStringLiteral("insert into t\r\nvalues (1);"), 12};
    // Only the first line of a statement is logged, followed by " ...".
    EXPECT_EQ(TSqlFileRunner::StatementLine(statement, TSqlFileRunner::ResultText(1)),
              QStringLiteral("line 12: insert into t ... -> 1 row affected"));
    statement = {QStringLiteral("select ") + QString(300, QLatin1Char('x')), 3};
    // "select " is 7 characters, so a shortened statement keeps MaxLoggedLength - 7 x's before "
    // ...". A result of -1 reads "done".
    EXPECT_EQ(TSqlFileRunner::StatementLine(statement, TSqlFileRunner::ResultText(-1)),
              QStringLiteral("line 3: select ") + QString(TSqlFileRunner::MaxLoggedLength - 7, QLatin1Char('x')) +
                  QStringLiteral(" ... -> done"));
    // Zero and other counts take "rows"; 1 takes "row", as shown above.
    EXPECT_EQ(TSqlFileRunner::ResultText(0), QStringLiteral("0 rows affected"));
    EXPECT_EQ(TSqlFileRunner::ResultText(25), QStringLiteral("25 rows affected"));
}
