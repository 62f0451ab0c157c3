#include "common/BwDatabaseFixture.h"

#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"
#include "platform/UConfigSettings.h"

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
    // A new connection that waits at most a second for a lock (config.ini's lock wait).
    std::unique_ptr<TUniConnection> ConnectionWaitingASecond() {
        const TConfigSettings saved = TConfigSettings::Current();
        TConfigSettings settings = saved;
        settings.LockTimeout = 1;
        TConfigSettings::Set(settings);
        std::unique_ptr<TUniConnection> connection = NewConnection();
        try {
            connection->Connect();
        } catch (...) {
            TConfigSettings::Set(saved);
            throw;
        }
        TConfigSettings::Set(saved);
        return connection;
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

// After a transaction ends, the connection commits every statement on its own again, whichever road
// the statement takes (run directly, prepared with parameters), so that nothing written outside a
// transaction waits for a commit that never comes; a connection closed in between closes cleanly. The
// reader gives up a locked row after a second instead of waiting for it.
TEST_P(ConnectionTest, StatementsAfterATransactionCommitOnTheirOwn) {
    Exec(QStringLiteral("create table t (id int primary key)"));
    std::unique_ptr<TUniConnection> reader = ConnectionWaitingASecond();
    const auto seen = [&reader] {
        return QueryRows(*reader, QStringLiteral("select id from t order by id")).join(QLatin1Char(' '));
    };
    std::unique_ptr<TUniConnection> c = NewConnection();
    c->Connect();

    c->StartTransaction();
    c->ExecSQL(QStringLiteral("insert into t values (1)"));
    c->Commit();
    c->ExecSQL(QStringLiteral("insert into t values (2)"));
    EXPECT_EQ(seen(), QStringLiteral("1 2"));

    c->StartTransaction();
    c->ExecSQL(QStringLiteral("insert into t values (3)"));
    c->Rollback();
    TUniQuery insert;
    insert.SetConnection(c.get());
    insert.SetSQL(QStringLiteral("insert into t values (:id)"));
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(4);
    insert.Execute();
    EXPECT_EQ(seen(), QStringLiteral("1 2 4"));

    for (int id : {5, 6}) {
        c->StartTransaction();
        c->ExecSQL(QStringLiteral("insert into t values (%1)").arg(id));
        c->Commit();
    }
    EXPECT_NO_THROW(c->Disconnect());
    EXPECT_EQ(seen(), QStringLiteral("1 2 4 5 6"));
}

// Statement text, names and messages keep characters of every plane: SQL text with literals and a
// table name beyond the basic plane, run as a statement, prepared with parameters and through the
// catalogue.
TEST_P(ConnectionTest, StatementTextKeepsEveryCharacter) {
    const QString text = QStringLiteral("東京🙂 äö €");
    // (The test server drops the connection on names beyond the basic plane; SQL Server takes them.)
    const QString table = Pick(QStringLiteral("ord🙂"), QStringLiteral("ord_ä"));
    const QString column = Pick(QStringLiteral("näme😀"), QStringLiteral("näme"));
    Exec(QStringLiteral("create table [%1] ([%2] %3)").arg(table, column, Pick("text", "nvarchar(40)")));
    Exec(QStringLiteral("insert into [%1] values (%2'%3')").arg(table, Pick("", "N"), text));
    TUniQuery q;
    q.SetConnection(&Conn());
    q.SetSQL(QStringLiteral("select [%4], %1([%4]) from [%2] where [%4] = %5'%3' or [%4] = :v")
                 .arg(Pick("hex", "len"), table, text, column, Pick("", "N")));
    q.ParamByName(QStringLiteral("v")).SetAsString(text);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0)->FieldName(), column);
    EXPECT_EQ(q.Fields(0)->AsString(), text);
    if (IsSqlite()) {
        EXPECT_EQ(q.Fields(1)->AsString(), QString::fromLatin1(text.toUtf8().toHex().toUpper()));
    }
    q.Close();

    if (IsSqlite()) {
        TUniMetaData tables;
        tables.SetConnection(&Conn());
        tables.MetaDataKind = QStringLiteral("Tables");
        tables.Restrictions.insert(QStringLiteral("TABLE_NAME"), table);
        tables.Open();
        ASSERT_FALSE(tables.Eof());
        EXPECT_EQ(tables.FieldByName(QStringLiteral("TABLE_NAME"))->AsString(), table);
    }

    // The database's message names what it could not find as written (the unixODBC driver manager
    // keeps the SQLite driver's messages only up to the first character beyond ASCII).
    try {
        Exec(QStringLiteral("select * from [missing_%1]").arg(Pick("x", "ä")));
        ADD_FAILURE() << "the statement ran";
    } catch (const EUniError& error) {
        EXPECT_TRUE(error.Message().contains(Pick("missing_x", "missing_ä"))) << error.Message().toStdString();
    }
}

// A lock that another connection holds is waited for as long as config.ini says, then the statement
// fails with the database's message, which the connection recognises as a lock that outlasted the
// wait. SQLite waits 30 s unless set; SQL Server gets SET LOCK_TIMEOUT only when it is set.
TEST_P(ConnectionTest, LockWaitIsTheSettingAndEndsWithTheDatabasesMessage) {
    Exec(QStringLiteral("create table t (id int primary key, v int)"));
    Exec(QStringLiteral("insert into t values (1, 0)"));
    std::unique_ptr<TUniConnection> waiting = ConnectionWaitingASecond();
    EXPECT_EQ(TConfigSettings::Current().EffectiveLockTimeout(30), 30);

    std::unique_ptr<TUniConnection> holder = NewConnection();
    holder->Connect();
    holder->StartTransaction();
    holder->ExecSQL(QStringLiteral("update t set v = 1 where id = 1"));
    try {
        waiting->ExecSQL(QStringLiteral("update t set v = 2 where id = 1"));
        ADD_FAILURE() << "the locked row was written";
    } catch (const EUniError& error) {
        if (IsSqlite() || !ServerLacks(TServerGap::LockTimeoutError)) {
            EXPECT_TRUE(waiting->IsLockTimeout(error)) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(IsSqlite() ? QStringLiteral("database is locked")
                                                            : QStringLiteral("Lock request time out period exceeded")))
                << error.Message().toStdString();
        }
    }
    EXPECT_FALSE(waiting->IsLockTimeout(EUniError(QStringLiteral("no such table: x"))));
    holder->Rollback();
    waiting->ExecSQL(QStringLiteral("update t set v = 2 where id = 1"));
    EXPECT_EQ(QueryRows(Conn(), QStringLiteral("select v from t")), QStringList{"2"});
}

BW_DATABASE_TEST_SUITE(ConnectionTest);
