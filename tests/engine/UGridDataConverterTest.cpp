// The row converter's handling of errors after which an item cannot go on.

#include "common/BwSessionFixture.h"

#include "db/UUniConnection.h"
#include "platform/UConfigSettings.h"

namespace {
class GridDataConverterTest : public TSessionTest {};
} // namespace

BW_DATABASE_TEST_SUITE(GridDataConverterTest);

// A destination that another program keeps locked: the statement waits for the lock as long as
// config.ini says, and then the item fails with the database's message, at once, rather than every row
// waiting in turn and counting against the error allowance.
TEST_P(GridDataConverterTest, LockedDestinationFailsTheItemWithTheDatabasesMessage) {
    FillSource(QStringLiteral("src"), 30);
    ExecTarget(QStringLiteral("create table dst (id int primary key, name varchar(40), amount decimal(12,2))"));

    const TConfigSettings saved = TConfigSettings::Current();
    TConfigSettings settings = saved;
    settings.LockTimeout = 1;
    TConfigSettings::Set(settings);
    TUniConnection* target = TargetDB().Connection();
    target->Disconnect();
    target->Connect();
    TConfigSettings::Set(saved);

    // Another program's transaction holds the destination (SQLite: the file; SQL Server: the key 1).
    TUniConnection holder;
    holder.ProviderName = target->ProviderName;
    holder.Server = target->Server;
    holder.Port = target->Port;
    holder.Database = target->Database;
    holder.Username = target->Username;
    holder.Password = target->Password;
    holder.SpecificOptions = target->SpecificOptions;
    holder.Connect();
    holder.StartTransaction();
    holder.ExecSQL(QStringLiteral("insert into dst (id, name) values (1, 'held')"));

    const QStringList base = {QStringLiteral("ConvertType=TableToTable"), QStringLiteral("SourceType=Table"),
                              QStringLiteral("DestType=Table"), QStringLiteral("SourceTable=src"),
                              QStringLiteral("DestTable=dst"), QStringLiteral("MapColumns=0")};
    for (const QString& load : {QStringLiteral("LoadType=0"), QStringLiteral("LoadType=3")}) {
        SCOPED_TRACE(load.toStdString());
        const TSessionRun run = RunFile(WriteSession(QStringLiteral("t.uld"), base + QStringList{load,
                                                                                               QStringLiteral("UpdateKey=id")}));
        ASSERT_EQ(run.Results.size(), 1);
        if (!IsSqlite() && ServerLacks(TServerGap::LockTimeoutError))
            continue;
        EXPECT_EQ(run.Results.first().Outcome, QStringLiteral("Failed"));
        EXPECT_TRUE(run.Results.first().Error.contains(IsSqlite() ? QStringLiteral("database is locked")
                                                                  : QStringLiteral("Lock request time out period exceeded")))
            << run.Results.first().Error.toStdString();
    }
    holder.Rollback();
    holder.Disconnect();
    if (IsSqlite() || !ServerLacks(TServerGap::LockTimeoutError)) {
        EXPECT_EQ(CommittedTargetRows(QStringLiteral("select count(*) from dst")), QStringList{"0"});
    }
}
