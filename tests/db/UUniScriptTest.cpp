/*
 * Tests of SQL scripts, the SQL executor and metadata sets, run on each database the fixture
 * provides. The ScriptTest fixture adds only Rows, which reads results back over the same
 * connection. Each test points a TUniScript, TUniSqlExecutor or TUniMetaData at Conn(), runs it,
 * and then checks its events, data set, exception text or the table contents with plain queries.
 */
#include "common/BwDatabaseFixture.h"

#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "db/UUniSqlExecutor.h"
#include "log/UDebugHelper.h"

namespace {
struct ScriptTest : TDatabaseTest {
    // Returns each row of the query as one string, with the columns joined by "|" (for example
    // "1|a;b").
    QStringList Rows(const QString& sql) { return QueryRows(Conn(), sql); }
};
} // namespace

// The select is the only statement that returns rows. The data set keeps them even though an
// insert and a GO line follow. The ';' inside 'a;b' and the ':p' inside a string stay literal
// text.
TEST_P(ScriptTest, RunsStatementsInOrderAndKeepsTheLastRows) {
    TUniQuery data;
    TUniScript script;
    script.Connection = &Conn();
    script.DataSet = &data;
    script.SQL = QStringLiteral("create table s (id int, name varchar(20));\n"
                                "insert into s values (1, 'a;b');\n"
                                "insert into s values (2, ':p');\n"
                                "select id, name from s order by id;\n"
                                "insert into s values (3, 'c');\n"
                                "GO\n");
    int after = 0;
    // AfterExecute fires once for the whole script, not once for each statement.
    script.AfterExecute = [&after](TUniScript&) { ++after; };
    script.Execute();
    EXPECT_EQ(after, 1);
    ASSERT_TRUE(data.Active());
    // The data set's SQL is the select exactly as it was split from the script, with its own
    // semicolon.
    EXPECT_EQ(data.SQL(), QStringLiteral("select id, name from s order by id;"));
    QStringList rows;
    // Field 1 is the name column. Row 3 was inserted after the select ran, so the data set holds
    // only two rows.
    for (; !data.Eof(); data.Next())
        rows << data.Fields(1)->AsString();
    EXPECT_EQ(rows, QStringList({QStringLiteral("a;b"), QStringLiteral(":p")}));
    // All three inserts ran, so the statements after the select were still executed.
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from s")), QStringList{QStringLiteral("3")});
}

TEST_P(ScriptTest, TheErrorEventSeesTheFailingStatementAndChoosesWhatFollows) {
    Exec(QStringLiteral("create table e (id int primary key)"));
    const QString sql = QStringLiteral("insert into e values (1);\ninsert into e values (1);\ninsert into e values (2);");
    TUniScript script;
    script.Connection = &Conn();
    script.SQL = sql;
    EXPECT_THROW(script.Execute(), EUniError); // no handler: the first error ends the script
    // The first insert stays in the table, so the statements before the failure are not undone.
    EXPECT_EQ(Rows(QStringLiteral("select id from e")), QStringList{QStringLiteral("1")});

    // The table is emptied before each run so that every phase starts from no rows.
    Exec(QStringLiteral("delete from e"));
    QStringList failed;
    // The handler gets the failing statement's text, including its semicolon. Continue skips that
    // statement, so the third insert still runs.
    script.OnError = [&failed](TUniScript&, const EUniError&, const QString& statement, TUniScript::TErrorAction& action) {
        failed << statement;
        action = TUniScript::TErrorAction::Continue;
    };
    script.Execute();
    EXPECT_EQ(failed, QStringList{QStringLiteral("insert into e values (1);")});
    EXPECT_EQ(Rows(QStringLiteral("select id from e order by id")), QStringList({QStringLiteral("1"), QStringLiteral("2")}));

    Exec(QStringLiteral("delete from e"));
    // Abort ends the script at the failing statement without raising, so Execute here is not
    // expected to throw and the third insert never runs.
    script.OnError = [](TUniScript&, const EUniError&, const QString&, TUniScript::TErrorAction& action) {
        action = TUniScript::TErrorAction::Abort;
    };
    script.Execute();
    EXPECT_EQ(Rows(QStringLiteral("select id from e")), QStringList{QStringLiteral("1")});
}

TEST_P(ScriptTest, ExecutorRaisesTheStatementAndTheDatabaseMessage) {
    TUniSqlExecutor executor;
    executor.SetConnection(&Conn());
    // The log is cleared so that the check below sees only this call's entry. The whole text is
    // logged under "[info]" as one entry.
    TDebugHelper::ClearLog();
    EXPECT_TRUE(executor.Execute(QStringLiteral("create table x (a int);\ninsert into x values (1)")));
    EXPECT_TRUE(TDebugHelper::GetLogText().contains(QStringLiteral("[info]\tcreate table x (a int);\ninsert into x values (1)")));
    try {
        // The second statement fails. The message is that statement, then "\r\n", then the
        // database's own text.
        executor.Execute(QStringLiteral("insert into x values (2);\nselect * from nowhere;\ninsert into x values (3);"));
        FAIL();
    } catch (const EUniError& e) {
        // The exact database text is checked only where the server provides it; otherwise only the
        // statement prefix is checked.
        if (IsSqlite() || !ServerLacks(TServerGap::MissingTableErrorText)) {
            EXPECT_EQ(e.Message(), QStringLiteral("select * from nowhere;\r\n") +
                                       Pick(QStringLiteral("no such table: nowhere (1)"),
                                            QStringLiteral("Invalid object name 'nowhere'.")));
        } else {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("select * from nowhere;\r\n"))) << e.Message().toStdString();
        }
        EXPECT_FALSE(executor.Success());
    }
    // The insert of 2 ran before the failure and the insert of 3 was never reached, so the table
    // holds 1 and 2.
    EXPECT_EQ(Rows(QStringLiteral("select a from x order by a")), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

// A ";" inside a comment (around or within a statement), a bracketed name or a string is no end of a
// statement, on every driver; the script is read piece by piece and each statement reports its rows.
TEST_P(ScriptTest, SemicolonsInCommentsNamesAndStringsStayInTheirStatement) {
    const QString text = QStringLiteral("-- setup; the table\n"
                                        "create table [c;d] (id int, [n;m] varchar(20)); -- made; next the rows\n"
                                        "insert into [c;d] /* first; */ values (1, 'a;b');\n"
                                        "/* second; */ insert into [c;d] values (2, '-- c;'); -- done;\n"
                                        "update [c;d] set [n;m] = [n;m] -- all; rows\n"
                                        "  where id > 0;\n");
    // Read position in text, advanced by the reader below.
    qsizetype at = 0;
    QStringList reported;
    TUniScript script;
    script.Connection = &Conn();
    // Negative row counts (statements that report none) are shown as 0.
    script.AfterStatement = [&reported](TUniScript&, const TSqlScriptStatement& statement, qint64 rows) {
        reported << QStringLiteral("%1:%2").arg(statement.Line).arg(rows < 0 ? 0 : rows);
    };
    // The reader hands out at most five characters at a time, so brackets, strings, comments and
    // semicolons are split across pieces.
    script.Execute([&]() {
        const QString piece = text.mid(at, 5);
        at += piece.size();
        return piece;
    });
    EXPECT_EQ(reported, QStringList({"2:0", "3:1", "4:1", "5:2"}));
    // Checked through a plain query, where the SQLite driver knows double quotes only.
    EXPECT_EQ(Rows(QStringLiteral("select id, \"n;m\" from \"c;d\" order by id")), QStringList({"1|a;b", "2|-- c;"}));
}

TEST_P(ScriptTest, MetadataSetsDescribeTablesColumnsAndIndexes) {
    Exec(QStringLiteral("create table m_a (id int not null primary key, code varchar(10) not null, "
                        "note %1, amount decimal(12,3) default 0)")
             .arg(Pick("text", "nvarchar(max)")));
    Exec(QStringLiteral("create unique index ix_m_code on m_a (code, id)"));
    Exec(QStringLiteral("create table mxa (id int)")); // "_" in m_a must not match it
    Exec(QStringLiteral("create view m_v as select id from m_a"));

    TUniMetaData meta;
    meta.SetConnection(&Conn());
    meta.MetaDataKind = QStringLiteral("Tables");
    // Only base tables named m_a are listed; on SQL Server the schema is restricted to dbo as
    // well.
    meta.Restrictions.insert(QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE"));
    meta.Restrictions.insert(QStringLiteral("TABLE_NAME"), QStringLiteral("m_a"));
    if (!IsSqlite())
        meta.Restrictions.insert(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("dbo"));
    meta.Open();
    QStringList names;
    for (; !meta.Eof(); meta.Next())
        names << meta.FieldByName(QStringLiteral("TABLE_NAME"))->AsString() + QLatin1Char('/') +
                     meta.FieldByName(QStringLiteral("TABLE_TYPE"))->AsString();
    EXPECT_EQ(names, QStringList{QStringLiteral("m_a/TABLE")});

    meta.Restrictions.insert(QStringLiteral("TABLE_TYPE"), QStringLiteral("VIEW"));
    meta.Restrictions.remove(QStringLiteral("TABLE_NAME"));
    meta.Open();
    names.clear();
    for (; !meta.Eof(); meta.Next())
        names << meta.FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
    // Servers with the NoExtraViews gap also list sysdatabases, which is removed before the
    // comparison.
    if (!IsSqlite() && ServerLacks(TServerGap::NoExtraViews))
        names.removeAll(QStringLiteral("sysdatabases"));
    EXPECT_EQ(names, QStringList{QStringLiteral("m_v")});

    meta.MetaDataKind = QStringLiteral("Columns");
    meta.Restrictions.remove(QStringLiteral("TABLE_TYPE"));
    meta.Restrictions.insert(QStringLiteral("TABLE_NAME"), QStringLiteral("m_a"));
    meta.Open();
    QStringList columns;
    for (; !meta.Eof(); meta.Next()) {
        QStringList v;
        // Null values become "-" so each column keeps six positions. For example, "amount decimal
        // - 12 3 1" means no length, precision 12, scale 3, nullable.
        for (const char* f : {"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "NULLABLE"})
            v << (meta.FieldByName(QString::fromLatin1(f))->IsNull() ? QStringLiteral("-")
                                                                       : meta.FieldByName(QString::fromLatin1(f))->AsString());
        columns << v.join(QLatin1Char(' '));
    }
    // The drivers differ only for the int column: SQL Server reports precision 10 and scale 0,
    // while SQLite reports neither.
    if (IsSqlite()) {
        EXPECT_EQ(columns, QStringList({"id int - - - 0", "code varchar 10 - - 0", "note text -1 - - 1",
                                        "amount decimal - 12 3 1"}));
    } else {
        EXPECT_EQ(columns, QStringList({"id int - 10 0 0", "code varchar 10 - - 0", "note nvarchar -1 - - 1",
                                        "amount decimal - 12 3 1"}));
    }

    meta.MetaDataKind = QStringLiteral("Indexes");
    meta.Open();
    QStringList indexes;
    for (; !meta.Eof(); meta.Next())
        indexes << meta.FieldByName(QStringLiteral("INDEX_NAME"))->AsString() + QLatin1Char('=') +
                       meta.FieldByName(QStringLiteral("UNIQUE"))->AsString();
    EXPECT_TRUE(indexes.contains(QStringLiteral("ix_m_code=1"))) << indexes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(indexes.size(), 2); // and the primary key

    // TABLE_NAME is still m_a. The columns of ix_m_code come back in index order, code and then
    // id.
    meta.MetaDataKind = QStringLiteral("IndexColumns");
    meta.Open();
    QStringList parts;
    for (; !meta.Eof(); meta.Next())
        if (meta.FieldByName(QStringLiteral("INDEX_NAME"))->AsString() == QStringLiteral("ix_m_code"))
            parts << meta.FieldByName(QStringLiteral("COLUMN_NAME"))->AsString();
    EXPECT_EQ(parts, QStringList({QStringLiteral("code"), QStringLiteral("id")}));

    meta.MetaDataKind = QStringLiteral("Procedures");
    // Procedures is an unsupported kind here, and Open raises instead of returning an empty set.
    EXPECT_THROW(meta.Open(), EUniError);
}

BW_DATABASE_TEST_SUITE(ScriptTest);
