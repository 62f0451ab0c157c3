/*
 * Gives each test a source and a target database, each wrapped in an object factory and a
 * conversion factory, and publishes all four in the global stores that the session code reads.
 * SetUp must have run before a session is loaded or run. TearDown clears the globals before
 * freeing what they point to, then disconnects and drops any server databases. Run drives a
 * session executor with a recording outputer and gathers what it reports into a TSessionRun.
 */
#include "common/BwSessionFixture.h"

#include "db/UDBGlobalStore.h"
#include "db/UUniConnection.h"
#include "session/UDBConvertGlobalStore.h"

// The factory is named "Sqlite" or "MsSql", not the provider names; the SQLite file is new, so
// ForceCreateDatabase lets Connect create it.
std::unique_ptr<TDBObjectFactory> TSessionTest::Open(const QString& sqliteFile, const QString& msSqlDatabase) {
    if (IsSqlite()) {
        auto db = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
        TUniConnection* c = db->Connection();
        c->Database = sqliteFile;
        c->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        c->Connect();
        return db;
    }
    auto db = std::make_unique<TDBObjectFactory>(QStringLiteral("MsSql"));
    TUniConnection* c = db->Connection();
    ApplyMsSqlEnvironment(*c);
    c->Database = msSqlDatabase;
    c->Connect();
    return db;
}

// For SQLite this is the same "target.db" path that SetUp opens, so a second connection reads the
// file the run wrote.
void TSessionTest::ApplyTargetSettings(TUniConnection& connection) const {
    if (IsSqlite()) {
        connection.ProviderName = QString::fromLatin1(kSqliteProvider);
        connection.Database = FFolder.File(QStringLiteral("target.db"));
        return;
    }
    ApplyMsSqlEnvironment(connection);
    connection.Database = FTargetMsSql;
}

void TSessionTest::SetUp() {
    // The server databases must exist before Open connects to them.
    if (!IsSqlite()) {
        if (qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL"))
            GTEST_SKIP() << "BRINDLEWICK_MSSQL is not set: no SQL Server to test against";
        FSourceMsSql = NewMsSqlDatabaseName(QStringLiteral("bw_source"));
        CreateMsSqlDatabase(FSourceMsSql);
        FTargetMsSql = NewMsSqlDatabaseName(QStringLiteral("bw_target"));
        CreateMsSqlDatabase(FTargetMsSql);
    }
    FSourceDB = Open(FFolder.File(QStringLiteral("source.db")), FSourceMsSql);
    FTargetDB = Open(FFolder.File(QStringLiteral("target.db")), FTargetMsSql);
    FSourceConvert = std::make_unique<TDBConvertObjectFactory>();
    FSourceConvert->SetConnection(FSourceDB->Connection());
    FTargetConvert = std::make_unique<TDBConvertObjectFactory>();
    FTargetConvert->SetConnection(FTargetDB->Connection());
    // The stores hold raw pointers to objects this fixture owns, which stay valid until TearDown.
    UDBGlobalStore::SourceDB = FSourceDB.get();
    UDBGlobalStore::TargetDB = FTargetDB.get();
    UDBConvertGlobalStore::SourceConvertFactory = FSourceConvert.get();
    UDBConvertGlobalStore::TargetConvertFactory = FTargetConvert.get();
}

void TSessionTest::TearDown() {
    // The globals are cleared first so that nothing reaches the factories after they are freed.
    UDBGlobalStore::SourceDB = nullptr;
    UDBGlobalStore::TargetDB = nullptr;
    UDBConvertGlobalStore::SourceConvertFactory = nullptr;
    UDBConvertGlobalStore::TargetConvertFactory = nullptr;
    FSourceConvert.reset();
    FTargetConvert.reset();
    if (FSourceDB)
        FSourceDB->Connection()->Disconnect();
    if (FTargetDB)
        FTargetDB->Connection()->Disconnect();
    FSourceDB.reset();
    FTargetDB.reset();
    // The names are empty for SQLite, so only server databases are dropped.
    for (const QString& name : {FSourceMsSql, FTargetMsSql})
        if (!name.isEmpty())
            DropMsSqlDatabase(name);
}

// A separate connection, closed afterwards, sees none of the test connection's uncommitted work.
QStringList TSessionTest::CommittedTargetRows(const QString& sql) {
    TUniConnection c;
    ApplyTargetSettings(c);
    c.Connect();
    const QStringList rows = QueryRows(c, sql);
    c.Disconnect();
    return rows;
}

void TSessionTest::ExecSource(const QString& sql) {
    FSourceDB->Connection()->ExecSQL(sql);
}

void TSessionTest::ExecTarget(const QString& sql) {
    FTargetDB->Connection()->ExecSQL(sql);
}

QStringList TSessionTest::SourceRows(const QString& sql) {
    return QueryRows(*FSourceDB->Connection(), sql);
}

QStringList TSessionTest::TargetRows(const QString& sql) {
    return QueryRows(*FTargetDB->Connection(), sql);
}

QString TSessionTest::WriteSession(const QString& name, const QStringList& lines) {
    const QString path = FFolder.File(name);
    // The lines are encoded in the local 8-bit encoding; {"A=1"} gives "[Load]\r\nA=1\r\n".
    QByteArray text = "[Load]\r\n";
    for (const QString& line : lines)
        text += line.toLocal8Bit() + "\r\n";
    WriteFileBytes(path, text);
    return path;
}

std::unique_ptr<TConvertSession> TSessionTest::Load(const QString& fileName) {
    return FFactory.LoadConvertSession(fileName);
}

TSessionRun TSessionTest::Run(TConvertSession& session,
                              const std::function<void(TConvertSessionExecutor&)>& configure) {
    TConvertSessionExecutor executor;
    TRecordingOutputer outputer;
    executor.SetSession(&session);
    executor.SetOutputer(&outputer);
    if (configure)
        configure(executor);
    TSessionRun run;
    // The outputer's lines and the executor's results are copied after Execute returns, so they
    // cover the whole run.
    run.WentThrough = executor.Execute();
    run.Lines = outputer.Lines;
    run.Results = executor.Results();
    run.AllSucceeded = executor.AllSucceeded();
    return run;
}

TSessionRun TSessionTest::RunFile(const QString& fileName) {
    // The session stays alive until Run has returned.
    std::unique_ptr<TConvertSession> session = Load(fileName);
    return Run(*session);
}

void TSessionTest::FillSource(const QString& table, int rows) {
    // The table name goes in unquoted; amounts use QString::number's default format, so id 2 gives
    // 3 and id 3 gives 4.5.
    ExecSource(QStringLiteral("create table %1 (id integer, name varchar(40), amount decimal(10,2))").arg(table));
    for (int id = 1; id <= rows; ++id)
        ExecSource(QStringLiteral("insert into %1 values (%2, 'name %2', %3)")
                       .arg(table, QString::number(id), QString::number(id * 1.5)));
}
