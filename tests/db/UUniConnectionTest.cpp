#include "common/BwDatabaseFixture.h"

#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"

namespace {
struct ConnectionTest : TDatabaseTest {
    QStringList Ids() {
        TUniQuery q;
        q.SetConnection(&Conn());
        q.SetSQL(QStringLiteral("select id from t order by id"));
        q.Open();
        QStringList ids;
        for (; !q.Eof(); q.Next())
            ids << q.Fields(0)->AsString();
        return ids;
    }
};
} // namespace

// A server that rolls the transaction back by itself (a trigger here; a deadlock victim or a full disk
// elsewhere) leaves the connection counting it as open: the server is asked, and a new transaction is
// started in its place. An ordinary refusal keeps the transaction.
TEST_P(ConnectionTest, TransactionEndedByTheServerIsSeenAndStartedAgain) {
    Exec(QStringLiteral("create table t (id int primary key)"));
    Exec(Pick(QStringLiteral("create trigger t_undo before insert on t when new.id = 3 begin "
                             "select raise(rollback, 'undone by the trigger'); end"),
              QStringLiteral("create trigger t_undo on t after insert as "
                             "if exists (select 1 from inserted where id = 3) rollback transaction")));
    TUniConnection& c = Conn();
    EXPECT_FALSE(c.ServerTransactionActive()); // none is open here

    c.StartTransaction();
    c.ExecSQL(QStringLiteral("insert into t values (1)"));
    EXPECT_THROW(c.ExecSQL(QStringLiteral("insert into t values (1)")), EUniError);
    EXPECT_TRUE(c.ServerTransactionActive());
    EXPECT_TRUE(c.ServerTransactionActive()); // asking changes nothing

    EXPECT_THROW(c.ExecSQL(QStringLiteral("insert into t values (3)")), EUniError);
    EXPECT_TRUE(c.InTransaction());
    EXPECT_FALSE(c.ServerTransactionActive());
    c.RestartTransaction();
    c.ExecSQL(QStringLiteral("insert into t values (2)"));
    EXPECT_TRUE(c.ServerTransactionActive());
    c.Commit();
    // Row 1 went with the server's rollback; row 2 was written in the new transaction.
    EXPECT_EQ(Ids(), QStringList({"2"}));

    // Without a transaction of its own the connection starts one.
    c.RestartTransaction();
    c.ExecSQL(QStringLiteral("insert into t values (4)"));
    c.Rollback();
    EXPECT_EQ(Ids(), QStringList({"2"}));
}

BW_DATABASE_TEST_SUITE(ConnectionTest);
