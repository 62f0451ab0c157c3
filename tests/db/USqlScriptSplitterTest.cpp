/*
 * Tests the SQL script splitter, which cuts a script into statements at semicolons and GO lines
 * while leaving quoted strings, bracketed names and comments whole. Split handles a whole string
 * in one call. SplitInPieces feeds the same script through a reader callback in fixed-size pieces
 * and pulls statements with Next until it returns false, so each result can be checked against
 * where the pieces break. Options turn on two behaviours: a routine running to the end of its
 * batch, and rewriting for a driver that ends statements at any semicolon itself. Statements also
 * carry their first line, and a batch repeated by "GO n" has a length limit.
 */
#include "db/USqlScriptSplitter.h"

#include "core/UExceptions.h"

#include <gtest/gtest.h>

namespace {
// semicolonDriver defaults to false, since most cases vary only the routine setting.
TSqlScriptOptions Options(bool routines, bool semicolonDriver = false) {
    TSqlScriptOptions options;
    options.RoutineRunsToBatchEnd = routines;
    options.DriverEndsStatementsAtSemicolons = semicolonDriver;
    return options;
}

QStringList Texts(const QList<TSqlScriptStatement>& statements) {
    QStringList texts;
    for (const TSqlScriptStatement& s : statements)
        texts << s.Text;
    return texts;
}

QStringList Split(const QString& script, bool routines = false, bool semicolonDriver = false) {
    return Texts(TSqlScriptSplitter::Split(script, Options(routines, semicolonDriver)));
}

// The statements of `script` delivered in pieces of `size` characters, with their lines.
QList<TSqlScriptStatement> SplitInPieces(const QString& script, qsizetype size, const TSqlScriptOptions& options) {
    // The read offset, shared with the reader lambda by reference; past the end, mid yields an
    // empty string, which this reader returns to mean the input is over.
    qsizetype at = 0;
    TSqlScriptSplitter splitter(
        [&]() {
            const QString piece = script.mid(at, size);
            at += piece.size();
            return piece;
        },
        options);
    QList<TSqlScriptStatement> statements;
    TSqlScriptStatement statement;
    // Next fills statement and returns false once no statement remains.
    while (splitter.Next(statement))
        statements << statement;
    return statements;
}
} // namespace

TEST(SqlScriptSplitterTest, StatementsEndAtSemicolonsAndGoLinesOnly) {
    // Routines sets RoutineRunsToBatchEnd for its case; of the cases, only the create procedure
    // ones with it set keep semicolons inside one statement up to the GO line.
    const struct {
        const char* Script;
        QStringList Expected;
        bool Routines;
    } cases[] = {
        {"create table t (a int);\ninsert into t values (1);", {"create table t (a int);", "insert into t values (1);"}, false},
        {"select 1\nGO\nselect 2\n  go  -- end\nselect 3", {"select 1", "select 2", "select 3"}, false},
        {"select 'a;b', \"c;d\", [e;]]f] -- g;\n/* h; */ from t; select 2",
         {"select 'a;b', \"c;d\", [e;]]f] -- g;\n/* h; */ from t;", "select 2"}, false},
        {"select 'GO\nGO'\nGO", {"select 'GO\nGO'"}, false},
        {"if 1=1 begin insert into t values (1); insert into t values (2); end; select 1",
         {"if 1=1 begin insert into t values (1); insert into t values (2); end;", "select 1"}, false},
        {"begin transaction; update t set a = case when a > 1 then 2; else 3 end; commit;",
         {"begin transaction;", "update t set a = case when a > 1 then 2; else 3 end;", "commit;"}, false},
        {"BEGIN TRY select 1; END TRY BEGIN CATCH select 2; END CATCH; select 3",
         {"BEGIN TRY select 1; END TRY BEGIN CATCH select 2; END CATCH;", "select 3"}, false},
        {"create trigger tr after insert on t begin update u set n = n + 1; delete from v; end;\nselect 1;",
         {"create trigger tr after insert on t begin update u set n = n + 1; delete from v; end;", "select 1;"}, false},
        {"create procedure p as select 1; select 2;\nGO\nexec p;",
         {"create procedure p as select 1; select 2;", "exec p;"}, true},
        {"create procedure p as select 1; select 2;", {"create procedure p as select 1;", "select 2;"}, false},
        {"  ;\n-- only a comment\n;\n", {}, false},
        {"select 1\nGO 2", {"select 1", "select 1"}, false},
        {"select 1 -- GO\nselect 2", {"select 1 -- GO\nselect 2"}, false},
        {"BEGIN;\ninsert into t values (1);\nEND;", {"BEGIN;", "insert into t values (1);", "END;"}, false},
        // The comments around a statement are not part of it, whatever ";" they hold.
        {"-- setup; part 1\ncreate table a (id int); -- done; really\n/* next; */ insert into a values (1);\n-- end;",
         {"create table a (id int);", "insert into a values (1);"}, false},
        // A routine keeps the comments of its batch: the server stores them with it.
        {"-- the report; by hand\ncreate procedure p as select 1; -- last\nGO\nselect 2 -- after",
         {"-- the report; by hand\ncreate procedure p as select 1; -- last", "select 2"}, true},
        // A column named like a routine kind starts no routine.
        {"create table t (id int, view int);\nselect 1;\nGO", {"create table t (id int, view int);", "select 1;"}, true},
    };
    // Among the cases, "GO 2" delivers its batch twice, "-- GO" inside a comment is no GO line,
    // and a script of only semicolons and comments yields no statement.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        const QString script = QString::fromUtf8(c.Script);
        EXPECT_EQ(Split(script, c.Routines), c.Expected);
        // Read in pieces of any size, even one character, the script splits alike.
        for (qsizetype size : {1, 2, 7})
            EXPECT_EQ(Texts(SplitInPieces(script, size, Options(c.Routines))), c.Expected) << size;
    }
}

// For a driver that ends a statement at any ";" outside '...' and "...", the ";" of comments and
// bracketed names is kept from it: comments inside a statement go, such names go in double quotes.
TEST(SqlScriptSplitterTest, ADriverThatEndsStatementsAtSemicolonsSeesNoneInside) {
    const struct {
        const char* Script;
        const char* Expected;
    } cases[] = {
        {"insert into a /* x; y */ values (1) -- z;\n, (2); -- after;", "insert into a   values (1)  \n, (2);"},
        {"select '/* no; comment */', [a--b] from t;", "select '/* no; comment */', [a--b] from t;"},
        {"update [c;d] set [n;m] = [x]]y\"z;], [plain] = 1;", "update \"c;d\" set \"n;m\" = \"x]y\"\"z;\", [plain] = 1;"},
    };
    for (const auto& c : cases) {
        const QString script = QString::fromUtf8(c.Script);
        // The whole script and the same script in 3-character pieces must each give the single
        // rewritten statement.
        EXPECT_EQ(Split(script, false, true), QStringList{QString::fromUtf8(c.Expected)}) << c.Script;
        EXPECT_EQ(Texts(SplitInPieces(script, 3, Options(false, true))), QStringList{QString::fromUtf8(c.Expected)})
            << c.Script;
    }
}

TEST(SqlScriptSplitterTest, StatementsKnowTheirLine) {
    const QString script = QStringLiteral("select 1;\n\n  select 2\nGO\n\n-- a\nselect 3; select 4;\n\n\nselect 5");
    for (qsizetype size : {qsizetype(1), qsizetype(3), script.size()}) {
        SCOPED_TRACE(size);
        const auto statements = SplitInPieces(script, size, {});
        ASSERT_EQ(statements.size(), 5);
        const int lines[] = {1, 3, 7, 7, 10};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(statements[i].Line, lines[i]) << i;
    }
}

TEST(SqlScriptSplitterTest, ALongScriptSplitsAsItIsRead) {
    // Many statements in small pieces: each is delivered with its line, the batches repeated, and a
    // repeat count after a batch too long to keep is refused where it stands.
    QString script;
    const int count = 20000;
    for (int i = 1; i <= count; ++i)
        script += QStringLiteral("insert into t values (%1, 'a;b');\n").arg(i);
    script += QStringLiteral("GO\nselect 1\nGO 3\n");
    const auto statements = SplitInPieces(script, 4096, {});
    ASSERT_EQ(statements.size(), count + 3);
    EXPECT_EQ(statements[count - 1].Text, QStringLiteral("insert into t values (%1, 'a;b');").arg(count));
    EXPECT_EQ(statements[count - 1].Line, count);
    // The last of the three copies keeps the line of the batch it repeats, count + 2.
    EXPECT_EQ(statements[count + 2].Text, QStringLiteral("select 1"));
    EXPECT_EQ(statements[count + 2].Line, count + 2);

    // Exactly the maximum length, so the batch before "GO 2", which also holds "select 1;" and the
    // quotes, is longer than a repeat may keep.
    const QString big = QString(TSqlScriptSplitter::MaxRepeatedBatchLength, QLatin1Char('x'));
    const QString tooLong = QStringLiteral("select 1;\nselect '") + big + QStringLiteral("';\nGO 2\nselect 2;");
    // Returns the whole script once, then empty strings to end the input.
    TSqlScriptSplitter splitter([&tooLong, given = false]() mutable {
        if (given)
            return QString();
        given = true;
        return tooLong;
    });
    TSqlScriptStatement statement;
    ASSERT_TRUE(splitter.Next(statement));
    ASSERT_TRUE(splitter.Next(statement));
    try {
        splitter.Next(statement);
        FAIL() << "a repeat of a batch too long to keep was accepted";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The batch before the GO line at line 3 is longer than ")))
            << error.Message().toStdString();
    }
}
