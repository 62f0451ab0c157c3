#include "db/USqlScriptSplitter.h"

#include <gtest/gtest.h>

namespace {
QStringList Split(const QString& script, bool routines = false) {
    TSqlScriptOptions options;
    options.RoutineRunsToBatchEnd = routines;
    QStringList texts;
    for (const TSqlScriptStatement& s : TSqlScriptSplitter::Split(script, options))
        texts << s.Text;
    return texts;
}
} // namespace

TEST(SqlScriptSplitterTest, StatementsEndAtSemicolonsAndGoLinesOnly) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        EXPECT_EQ(Split(QString::fromUtf8(c.Script), c.Routines), c.Expected);
    }
}

TEST(SqlScriptSplitterTest, StatementsKnowTheirLine) {
    const auto statements = TSqlScriptSplitter::Split(QStringLiteral("select 1;\n\n  select 2\nGO\n\nselect 3"));
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0].Line, 1);
    EXPECT_EQ(statements[1].Line, 3);
    EXPECT_EQ(statements[2].Line, 6);
}
