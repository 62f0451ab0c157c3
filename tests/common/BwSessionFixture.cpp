#include "common/BwSessionFixture.h"

#include "app/UDBConvertGlobalStore.h"
#include "app/UDBGlobalStore.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

namespace {
std::unique_ptr<TDBObjectFactory> OpenSqlite(const QString& file) {
    auto db = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
    TUniConnection* c = db->Connection();
    c->Database = file;
    c->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    c->Connect();
    return db;
}

QStringList RowsOf(TUniConnection& connection, const QString& sql) {
    TUniQuery q;
    q.SetConnection(&connection);
    q.SetSQL(sql);
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i)->IsNull() ? QStringLiteral("<null>") : q.Fields(i)->AsString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
} // namespace

void TSessionTest::SetUp() {
    FSourceDB = OpenSqlite(FFolder.File(QStringLiteral("source.db")));
    FTargetDB = OpenSqlite(FFolder.File(QStringLiteral("target.db")));
    FSourceConvert = std::make_unique<TDBConvertObjectFactory>();
    FSourceConvert->SetConnection(FSourceDB->Connection());
    FTargetConvert = std::make_unique<TDBConvertObjectFactory>();
    FTargetConvert->SetConnection(FTargetDB->Connection());
    UDBGlobalStore::SourceDB = FSourceDB.get();
    UDBGlobalStore::TargetDB = FTargetDB.get();
    UDBConvertGlobalStore::SourceConvertFactory = FSourceConvert.get();
    UDBConvertGlobalStore::TargetConvertFactory = FTargetConvert.get();
}

void TSessionTest::TearDown() {
    UDBGlobalStore::SourceDB = nullptr;
    UDBGlobalStore::TargetDB = nullptr;
    UDBConvertGlobalStore::SourceConvertFactory = nullptr;
    UDBConvertGlobalStore::TargetConvertFactory = nullptr;
    FSourceConvert.reset();
    FTargetConvert.reset();
    FSourceDB->Connection()->Disconnect();
    FTargetDB->Connection()->Disconnect();
    FSourceDB.reset();
    FTargetDB.reset();
}

void TSessionTest::ExecSource(const QString& sql) {
    FSourceDB->Connection()->ExecSQL(sql);
}

void TSessionTest::ExecTarget(const QString& sql) {
    FTargetDB->Connection()->ExecSQL(sql);
}

QStringList TSessionTest::SourceRows(const QString& sql) {
    return RowsOf(*FSourceDB->Connection(), sql);
}

QStringList TSessionTest::TargetRows(const QString& sql) {
    return RowsOf(*FTargetDB->Connection(), sql);
}

QString TSessionTest::WriteSession(const QString& name, const QStringList& lines) {
    const QString path = FFolder.File(name);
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
    run.WentThrough = executor.Execute();
    run.Lines = outputer.Lines;
    run.Results = executor.Results();
    return run;
}

TSessionRun TSessionTest::RunFile(const QString& fileName) {
    std::unique_ptr<TConvertSession> session = Load(fileName);
    return Run(*session);
}

void TSessionTest::FillSource(const QString& table, int rows) {
    ExecSource(QStringLiteral("create table %1 (id integer, name varchar(40), amount decimal(10,2))").arg(table));
    for (int id = 1; id <= rows; ++id)
        ExecSource(QStringLiteral("insert into %1 values (%2, 'name %2', %3)")
                       .arg(table, QString::number(id), QString::number(id * 1.5)));
}
