#pragma once

#include "common/BwDatabaseFixture.h"
#include "common/BwTestEnvironment.h"

#include "db/UDBObjectFactory.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
#include "session/UConvertSession.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/URowfarerSessionObjectFactory.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// An outputer that keeps every line it is given, as the command line's log outputer writes them.
class TRecordingOutputer : public TLogConvertOutputer {
public:
    QStringList Lines;
    void Output(const QString& line) override {
        Lines << line;
        TLogConvertOutputer::Output(line);
    }
};

// What a run reported.
struct TSessionRun {
    bool WentThrough = false;
    // The executor's `AllSucceeded`.
    bool AllSucceeded = false;
    QStringList Lines;
    QList<TConvertItemResult> Results;
};

// Two fresh databases, published as the run's source and target databases (with their conversion
// factories), and this product's session factory: session files written by a test load, save and
// run against them. The databases are two SQLite files, or, for the SQL Server variant, two new
// databases on the server of BRINDLEWICK_MSSQL (skipped without it) that are dropped afterwards.
// Suites derive from it and are instantiated with BW_DATABASE_TEST_SUITE.
class TSessionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool IsSqlite() const { return QString::fromLatin1(GetParam()) == QLatin1String(kSqliteProvider); }
    // The dialect's text: the first for SQLite, the second for SQL Server.
    QString Pick(const QString& sqlite, const QString& mssql) const { return IsSqlite() ? sqlite : mssql; }

    TDBObjectFactory& SourceDB() { return *FSourceDB; }
    TDBObjectFactory& TargetDB() { return *FTargetDB; }
    TRowfarerSessionObjectFactory& Factory() { return FFactory; }
    const TTempFolder& Folder() const { return FFolder; }

    void ExecSource(const QString& sql);
    void ExecTarget(const QString& sql);
    // Every row of `sql`, values joined by "|", NULL as "<null>".
    QStringList SourceRows(const QString& sql);
    QStringList TargetRows(const QString& sql);
    // The rows a new connection to the target database sees: only what the run committed.
    QStringList CommittedTargetRows(const QString& sql);

    // Writes a session file `name` in the test folder: the section "[Load]" followed by `lines`, each
    // ended by CR LF. Returns its path.
    QString WriteSession(const QString& name, const QStringList& lines);
    // The session of the file, loaded by the factory.
    std::unique_ptr<TConvertSession> Load(const QString& fileName);
    // Runs `session` with a recording outputer; `configure` may adjust the executor first.
    TSessionRun Run(TConvertSession& session,
                    const std::function<void(TConvertSessionExecutor&)>& configure = {});
    // Loads and runs the session file.
    TSessionRun RunFile(const QString& fileName);

    // Creates `table` with `rows` rows (id int, name text, amount decimal) in the source database,
    // names "name 1" ... and amounts id * 1.5.
    void FillSource(const QString& table, int rows);

private:
    std::unique_ptr<TDBObjectFactory> Open(const QString& sqliteFile, const QString& msSqlDatabase);
    // Points `connection` at the target database.
    void ApplyTargetSettings(TUniConnection& connection) const;

    TTempFolder FFolder;
    QString FSourceMsSql;
    QString FTargetMsSql;
    std::unique_ptr<TDBObjectFactory> FSourceDB;
    std::unique_ptr<TDBObjectFactory> FTargetDB;
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> FTargetConvert;
    TRowfarerSessionObjectFactory FFactory;
};
