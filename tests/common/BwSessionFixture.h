#pragma once

#include "common/BwTestEnvironment.h"

#include "app/UDBConvertObjectFactory.h"
#include "app/UDBObjectFactory.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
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
    QStringList Lines;
    QList<TConvertItemResult> Results;
};

// Two fresh SQLite databases, published as the run's source and target databases (with their
// conversion factories), and this product's session factory: session files written by a test load,
// save and run against them.
class TSessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TDBObjectFactory& SourceDB() { return *FSourceDB; }
    TDBObjectFactory& TargetDB() { return *FTargetDB; }
    TRowfarerSessionObjectFactory& Factory() { return FFactory; }
    const TTempFolder& Folder() const { return FFolder; }

    void ExecSource(const QString& sql);
    void ExecTarget(const QString& sql);
    // Every row of `sql`, values joined by "|", NULL as "<null>".
    QStringList SourceRows(const QString& sql);
    QStringList TargetRows(const QString& sql);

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

    // Creates "src" with `rows` rows (id int, name text, amount decimal) in the source database,
    // names "name 1" ... and amounts id * 1.5.
    void FillSource(const QString& table, int rows);

private:
    TTempFolder FFolder;
    std::unique_ptr<TDBObjectFactory> FSourceDB;
    std::unique_ptr<TDBObjectFactory> FTargetDB;
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> FTargetConvert;
    TRowfarerSessionObjectFactory FFactory;
};
