// Whole sessions from session files on SQLite: loaded by the session factory, run by the session
// executor with the row converter, checked in the target database, the output lines and the bad file.

#include "common/BwSessionFixture.h"

#include "app/UAppConstants.h"
#include "app/UConfigSettings.h"
#include "engine/UGridDataConverter.h"
#include "platform/USpecialFolders.h"
#include "session/UConvertMiscOptions.h"

#include <QFile>

namespace {
const QStringList kTableSession = {
    QStringLiteral("ConvertType=TableToTable"), QStringLiteral("SourceType=Table"),
    QStringLiteral("DestType=Table")};

// The lines between "Start Convert" and the item's summary line that do not depend on the clock.
QStringList WithoutElapsed(const QStringList& lines) {
    QStringList result;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QStringLiteral("    Elapsed: "));
        result << (at < 0 ? line : line.left(at) + QStringLiteral("    Elapsed: <t>") +
                                       line.mid(at + 13 + 12)); // hh:mm:ss.zzz
    }
    return result;
}

QString BadFile(const QString& table) {
    return TSpecialFolders::DocumentsSubFolder(UAppConstants::ProductName) + table + QStringLiteral("_bad.csv");
}

class ConvertSessionRunTest : public TSessionTest {};
} // namespace

BW_DATABASE_TEST_SUITE(ConvertSessionRunTest);

TEST_P(ConvertSessionRunTest, TableSessionCopiesTheSelectedColumnsInTheirOrder) {
    FillSource(QStringLiteral("src"), 5);
    ExecTarget(QStringLiteral("create table dst (ident integer, amt decimal(10,2), extra varchar(10))"));
    const QString file = WriteSession(QStringLiteral("t.uld"),
                                      kTableSession + QStringList{
                                                          QStringLiteral("Columns=3|1"),
                                                          QStringLiteral("SelectedColumnNames=amount|id"),
                                                          QStringLiteral("MapColumns=1"),
                                                          QStringLiteral("SourceTable=src"),
                                                          QStringLiteral("DestTable=dst"),
                                                          QStringLiteral("LoadType=0"),
                                                          QStringLiteral("DestFields=amt;;;|ident;;;"),
                                                      });
    const TSessionRun run = RunFile(file);
    EXPECT_TRUE(run.WentThrough);
    EXPECT_EQ(TargetRows(QStringLiteral("select ident, amt, extra from dst order by ident")),
              IsSqlite() ? QStringList({"1|1.5|<null>", "2|3|<null>", "3|4.5|<null>", "4|6|<null>", "5|7.5|<null>"})
                         // SQL Server keeps the column's scale.
                         : QStringList({"1|1.50|<null>", "2|3.00|<null>", "3|4.50|<null>", "4|6.00|<null>",
                                        "5|7.50|<null>"}));
    // The reader names the table as schema.table, the writer by its quoted qualified name.
    EXPECT_EQ(WithoutElapsed(run.Lines), (QStringList{
                                             "Start Convert",
                                             Pick("From Table: src", "From Table: dbo.src"),
                                             Pick("To Table: \"dst\"", "To Table: [dbo].[dst]"),
                                             "5 records    Elapsed: <t>",
                                             "Total Convert Records: 5",
                                             "End Convert",
                                         }));
    ASSERT_EQ(run.Results.size(), 1);
    EXPECT_TRUE(run.AllSucceeded);
    EXPECT_EQ(run.Results[0].Outcome, QStringLiteral("Success"));
    EXPECT_EQ(run.Results[0].Source, QStringLiteral("src"));
    EXPECT_EQ(run.Results[0].Destination, QStringLiteral("dst"));
}

TEST_P(ConvertSessionRunTest, QuerySessionDeliversTheSelectedColumnsThroughTheColumnWrapper) {
    FillSource(QStringLiteral("src"), 5);
    ExecTarget(QStringLiteral("create table dst (label varchar(40), num integer)"));
    const QString file = WriteSession(
        QStringLiteral("q.ulq"),
        {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"),
         QStringLiteral("DestType=Table"), QStringLiteral("Columns=2|1"),
         QStringLiteral("SelectedColumnNames=name|id"), QStringLiteral("MapColumns=1"),
         // The final ";" is dropped; the statement spans two lines.
         QStringLiteral("Sql=select id, name, amount from src{<br>}where id <= 3;"),
         QStringLiteral("DestTable=dst"), QStringLiteral("LoadType=1"),
         QStringLiteral("DestFields=label;;;|num;;;")});
    const TSessionRun run = RunFile(file);
    EXPECT_TRUE(run.WentThrough);
    EXPECT_EQ(TargetRows(QStringLiteral("select label, num from dst order by num")),
              (QStringList{"name 1|1", "name 2|2", "name 3|3"}));
    EXPECT_EQ(run.Results.value(0).Outcome, QStringLiteral("Success"));
    EXPECT_EQ(run.Results.value(0).Source, QStringLiteral("Data"));
}

TEST_P(ConvertSessionRunTest, RowsSelectionPartCopiesTheRowsAfterTheSkippedOnes) {
    FillSource(QStringLiteral("src"), 10);
    const struct {
        int Skip;
        int Load;
        QStringList Ids;   // copied
        const char* Error; // the item's error; empty: none
    } cases[] = {
        {2, 3, {"3", "4", "5"}, ""},
        {9, 100, {"10"}, ""},
        {10, 5, {}, "Error: Skip rows (10) >= Total rows (10)"},
        {0, 0, {}, ""},
    };
    for (const auto& c : cases) {
        ExecTarget(QStringLiteral("drop table if exists dst"));
        ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40), amount decimal(10,2))"));
        const QString file = WriteSession(
            QStringLiteral("part.uld"),
            kTableSession + QStringList{QStringLiteral("SourceTable=src"), QStringLiteral("DestTable=dst"),
                                        QStringLiteral("LoadType=0"), QStringLiteral("LoadRowsType=Part"),
                                        QStringLiteral("LoadRows=%1").arg(c.Load),
                                        QStringLiteral("SkipRows=%1").arg(c.Skip)});
        const TSessionRun run = RunFile(file);
        EXPECT_EQ(TargetRows(QStringLiteral("select id from dst order by id")), c.Ids) << c.Skip;
        const QString error = QString::fromLatin1(c.Error);
        EXPECT_EQ(run.Results.value(0).Outcome, error.isEmpty() ? QStringLiteral("Success") : QStringLiteral("Failed"))
            << c.Skip;
        EXPECT_EQ(run.Results.value(0).Error, error) << c.Skip;
        if (!error.isEmpty()) {
            EXPECT_TRUE(run.Lines.contains(error)) << run.Lines.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_P(ConvertSessionRunTest, RejectedRowsCountAgainstTheAllowanceAndReachTheBadFile) {
    // Rows 2, 4, 6, 8 and 10 have no name, which the destination refuses.
    ExecSource(QStringLiteral("create table people (id integer, name varchar(20))"));
    for (int id = 1; id <= 10; ++id)
        ExecSource(QStringLiteral("insert into people values (%1, %2)")
                       .arg(QString::number(id), id % 2 ? QStringLiteral("'p%1'").arg(id) : QStringLiteral("null")));
    const struct {
        const char* LoadType; // "0" Append (batches), "3" Upsert (row by row)
        int Allowance;
        int Copied;
        int Errors;
        bool Stops;
    } cases[] = {
        {"3", 2, 5 - 2, 3, true}, // stops after the third refusal, before row 7
        {"3", 0, 5, 5, false},    // no limit
        {"0", 2, 5, 5, false},    // one batch: its refusals arrive together at its end
    };
    for (const auto& c : cases) {
        ExecTarget(QStringLiteral("drop table if exists people"));
        ExecTarget(QStringLiteral("create table people (id integer primary key, name varchar(20) not null)"));
        QFile::remove(BadFile(QStringLiteral("people")));
        const QString file = WriteSession(
            QStringLiteral("e.uld"),
            kTableSession + QStringList{QStringLiteral("SourceTable=people"), QStringLiteral("DestTable=people"),
                                        QStringLiteral("LoadType=%1").arg(QLatin1String(c.LoadType)),
                                        QStringLiteral("UpdateKey=id"),
                                        QStringLiteral("ErrorsToAllow=%1").arg(c.Allowance)});
        const TSessionRun run = RunFile(file);
        const std::string context = std::string(c.LoadType) + "/" + std::to_string(c.Allowance);
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people")), QStringList{QString::number(c.Copied)})
            << context;
        const TConvertItemResult result = run.Results.value(0);
        EXPECT_EQ(result.Outcome, QStringLiteral("Partly")) << context;
        EXPECT_FALSE(run.AllSucceeded) << context;
        EXPECT_EQ(result.Errors, c.Errors) << context;
        EXPECT_EQ(result.Rows, c.Copied) << context;
        EXPECT_EQ(run.Lines.contains(QStringLiteral("Maxinum error count (2) exceeded. ")), c.Stops) << context;
        EXPECT_TRUE(run.Lines.contains(QStringLiteral("Please see the Bad File: ") + BadFile(QStringLiteral("people")) +
                                       QLatin1Char('.')) ||
                    run.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("Please see the Bad File: ")))
            << context;
        // Every refused row reaches the bad file once, as it was read.
        const QString bad = QString::fromUtf8(ReadFileBytes(BadFile(QStringLiteral("people"))));
        EXPECT_EQ(bad.count(QStringLiteral("\r\n")), c.Errors) << context << bad.toStdString();
        EXPECT_TRUE(bad.contains(QStringLiteral("\"2\","))) << context;
    }
}

TEST_P(ConvertSessionRunTest, ReplaceOfAnEmptySourceEmptiesTheTableUnlessEmptyExportsAreSkipped) {
    ExecSource(QStringLiteral("create table src (id integer)"));
    const TConfigSettings saved = TConfigSettings::Current();
    for (const bool skipEmpty : {false, true}) {
        ExecTarget(QStringLiteral("drop table if exists dst"));
        ExecTarget(QStringLiteral("create table dst (id integer)"));
        ExecTarget(QStringLiteral("insert into dst values (1), (2), (3)"));
        TConfigSettings settings = saved;
        settings.NotCreateEmptyExportFile = skipEmpty;
        TConfigSettings::Set(settings);
        const QString file = WriteSession(
            QStringLiteral("r.uld"), kTableSession + QStringList{QStringLiteral("SourceTable=src"),
                                                                 QStringLiteral("DestTable=dst"),
                                                                 QStringLiteral("LoadType=1")});
        const TSessionRun run = RunFile(file);
        TConfigSettings::Set(saved);
        EXPECT_EQ(run.Results.value(0).Outcome, QStringLiteral("Success"));
        EXPECT_EQ(CommittedTargetRows(QStringLiteral("select count(*) from dst")),
                  QStringList{skipEmpty ? QStringLiteral("3") : QStringLiteral("0")})
            << skipEmpty;
    }
}

TEST_P(ConvertSessionRunTest, ASetOfThreeTablesGoesOnAfterTheMissingSecond) {
    FillSource(QStringLiteral("t1"), 2);
    FillSource(QStringLiteral("t3"), 3);
    ExecTarget(QStringLiteral("create table t1 (id integer, name varchar(40), amount decimal(10,2))"));
    const QString file =
        WriteSession(QStringLiteral("set.ula"),
                     {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
                      QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=t1,t2,t3"),
                      QStringLiteral("LoadType=Append"),
                      // t3 goes to a table that is created from the source table.
                      QStringLiteral("TableMaps=-1;t1;t1|-1;t2;t2|-1;t3;to be created"),
                      QStringLiteral("MapColumns=0")});
    const TSessionRun run = RunFile(file);
    EXPECT_TRUE(run.WentThrough);
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from t1")), QStringList{"2"});
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from t3 order by id")),
              (QStringList{"1|name 1", "2|name 2", "3|name 3"}));
    const QStringList tail = run.Lines.mid(run.Lines.indexOf(QStringLiteral("Total Convert Records: 5")));
    EXPECT_EQ(tail, (QStringList{"Total Convert Records: 5", "End Convert", "Total 3 tables", "Converted 3 tables",
                                 "Succeeded 2 tables", "Failed (partly) 1 tables", "Failed (partly) tables:", "t2"}));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception")));
    // The run went through, yet not every item succeeded.
    EXPECT_FALSE(run.AllSucceeded);
    ASSERT_EQ(run.Results.size(), 3);
    EXPECT_EQ(run.Results[1].Outcome, QStringLiteral("Failed"));
    EXPECT_EQ(run.Results[2].Destination, QStringLiteral("t3"));
}

TEST_P(ConvertSessionRunTest, ManyToOnePreparesTheDestinationOnceAndCompletesItAfterTheLast) {
    for (const char* table : {"a", "b", "c"})
        FillSource(QLatin1String(table), 2);
    ExecTarget(QStringLiteral("create table allrows (name varchar(40), id integer)"));
    ExecTarget(QStringLiteral("insert into allrows values ('old', 0)"));
    const QStringList base = {QStringLiteral("ConvertType=TableSetToTable"), QStringLiteral("SourceType=TableSet"),
                              QStringLiteral("DestType=Table"), QStringLiteral("SelectedItems=a,b,c"),
                              // One saved selection for every table: name, then id.
                              QStringLiteral("Columns=2|1"), QStringLiteral("SelectedColumnNames=name|id"),
                              QStringLiteral("MapColumns=1"), QStringLiteral("DestTable=allrows"),
                              QStringLiteral("LoadType=1")};
    const TSessionRun run = RunFile(WriteSession(QStringLiteral("m.uls"), base));
    // Replace emptied the table once, before the first table; everything is committed after the last.
    EXPECT_EQ(CommittedTargetRows(QStringLiteral("select name, id from allrows order by name")),
              (QStringList{"name 1|1", "name 1|1", "name 1|1", "name 2|2", "name 2|2", "name 2|2"}));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Total Convert Records: 6")));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Succeeded 3 tables")));

    // A run that stops during the second table, or whose last table is missing, still completes the
    // shared destination: what was copied is committed.
    ExecTarget(QStringLiteral("delete from allrows"));
    std::unique_ptr<TConvertSession> session = Load(WriteSession(QStringLiteral("m.uls"), base));
    int rows = 0;
    const TSessionRun stopped = Run(*session, [&rows](TConvertSessionExecutor& executor) {
        // Progress comes after every row and once more after each table's last batch: the fourth
        // call follows the first row of the second table.
        executor.Converter().ProcessMessages = [&rows, &executor] {
            if (++rows == 4)
                executor.Stop();
        };
    });
    EXPECT_EQ(CommittedTargetRows(QStringLiteral("select count(*) from allrows")), QStringList{"3"});
    EXPECT_TRUE(stopped.Lines.contains(QStringLiteral("Stopped")));
    EXPECT_TRUE(stopped.Lines.contains(QStringLiteral("Converted 2 tables")));
    ASSERT_EQ(stopped.Results.size(), 2);
    EXPECT_EQ(stopped.Results[1].Outcome, QStringLiteral("Partly"));

    ExecSource(QStringLiteral("drop table c"));
    const TSessionRun missing = RunFile(WriteSession(QStringLiteral("m.uls"), base));
    EXPECT_EQ(CommittedTargetRows(QStringLiteral("select count(*) from allrows")), QStringList{"4"});
    EXPECT_TRUE(missing.Lines.contains(QStringLiteral("Failed (partly) 1 tables")));
}

TEST_P(ConvertSessionRunTest, ColumnCountAndStructOnlyItems) {
    FillSource(QStringLiteral("src"), 2);
    ExecTarget(QStringLiteral("create table narrow (id integer, name varchar(40))"));
    const TSessionRun narrow = RunFile(WriteSession(
        QStringLiteral("n.uld"), kTableSession + QStringList{QStringLiteral("SourceTable=src"),
                                                             QStringLiteral("DestTable=narrow"),
                                                             QStringLiteral("LoadType=0")}));
    EXPECT_EQ(narrow.Results.value(0).Error,
              QStringLiteral("ReadColumnCount: 3 > WriteColumnCount: 2, SourceOptions.SelectedColumnCount: 3, "
                             "SourceOptions.OriginColumnCount: 3. "));
    EXPECT_TRUE(narrow.Lines.contains(QStringLiteral("ConvertSessionExecutor.Convert GridDataConverter.Execute Exception")));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from narrow")), QStringList{"0"});

    // A set whose load type is "Struct Only" creates the tables and copies no rows.
    const TSessionRun structOnly = RunFile(WriteSession(
        QStringLiteral("s.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=src"), QStringLiteral("LoadType=Struct Only"),
         QStringLiteral("TableMaps=-1;src;To Be Created")}));
    EXPECT_EQ(structOnly.Results.value(0).Outcome, QStringLiteral("Success"));
    EXPECT_EQ(structOnly.Results.value(0).Rows, 0);
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from src")), QStringList{"0"});
}

TEST_P(ConvertSessionRunTest, TheRecentCopyIsWrittenAfreshBeforeTheRun) {
    FillSource(QStringLiteral("src"), 1);
    ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40), amount decimal(10,2))"));
    std::unique_ptr<TConvertSession> session = Load(WriteSession(
        QStringLiteral("t.uld"), kTableSession + QStringList{QStringLiteral("SourceTable=src"),
                                                             QStringLiteral("DestTable=dst")}));
    const QString recent = TConvertSessionExecutor::RecentSessionFileName(*session);
    WriteFileBytes(recent, "[Load]\r\nStale=1\r\n");
    Run(*session, [](TConvertSessionExecutor& executor) { executor.KeepRecentSession = true; });
    const QString text = QString::fromLocal8Bit(ReadFileBytes(recent));
    EXPECT_TRUE(recent.endsWith(QStringLiteral("/recent.uld")));
    EXPECT_FALSE(text.contains(QStringLiteral("Stale")));
    EXPECT_TRUE(text.contains(QStringLiteral("SourceTable=src\r\n")));
}

TEST_P(ConvertSessionRunTest, ASourceRowThatCannotBeFetchedEndsTheCopyWithoutWritingARowTwice) {
    FillSource(QStringLiteral("src"), 200);
    // Replace writes in batches, where a repeated row shows as a duplicate; Upsert writes row by row,
    // where the counts are kept differently.
    for (const char* loadType : {"1", "3"}) {
        ExecTarget(QStringLiteral("drop table if exists dst"));
        ExecTarget(QStringLiteral("create table dst (id integer primary key, v integer)"));
        // Row 120 raises an error ("integer overflow", division by zero) only when it is fetched.
        const QString file = WriteSession(
            QStringLiteral("q.ulq"),
            {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"),
             QStringLiteral("DestType=Table"),
             Pick(QStringLiteral("Sql=select id, case when id = 120 then abs(-9223372036854775807 - 1 + id - id) "
                                 "else id end as v from src"),
                  QStringLiteral("Sql=select id, case when id = 120 then 1 / (id - id) else id end as v from src")),
             QStringLiteral("DestTable=dst"), QStringLiteral("LoadType=%1").arg(QLatin1String(loadType)),
             QStringLiteral("UpdateKey=id"), QStringLiteral("ErrorsToAllow=0")});
        const TSessionRun run = RunFile(file);
        EXPECT_EQ(CommittedTargetRows(QStringLiteral("select count(*), count(distinct id), max(id) from dst")),
                  QStringList{"119|119|119"})
            << loadType;
        const TConvertItemResult result = run.Results.value(0);
        EXPECT_EQ(result.Outcome, QStringLiteral("Partly")) << loadType;
        EXPECT_EQ(result.Rows, 119) << loadType;
        EXPECT_EQ(result.Errors, 1) << loadType;
        const QString expected = QStringLiteral("Read Data Error, at:  Row 120\r\n") + Pick(QStringLiteral("integer overflow (1)"), QString());
        EXPECT_TRUE(std::any_of(run.Lines.begin(), run.Lines.end(),
                                [&](const QString& line) { return IsSqlite() ? line == expected : line.startsWith(expected); }))
            << loadType << run.Lines.join(QLatin1Char('\n')).toStdString();
    }
}
