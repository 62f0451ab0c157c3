// Whole sessions from session files on SQLite: loaded by the session factory, run by the session
// executor with the row converter, checked in the target database, the output lines and the bad file.

#include "common/BwSessionFixture.h"

#include "core/UAppConstants.h"
#include "engine/UGridDataConverter.h"
#include "platform/UConfigSettings.h"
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
                                             "Rows read: 5 = written 5 + refused 0 + unmatched 0 + skipped 0.",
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
                                 "Succeeded 2 tables", "Failed (partly) 1 tables",
                                 "Of them partly copied (rows written; some refused, unmatched or not reached) 0 tables",
                                 "Of them failed 1 tables", "Failed (partly) tables:", "t2"}));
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

// The rows read before the failure are written, and the item fails with the reader's message: the
// row that could not be fetched is no refused row, and the rows after it were never read.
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
        EXPECT_EQ(result.Outcome, QStringLiteral("Failed")) << loadType;
        EXPECT_EQ(result.Rows, 119) << loadType;
        EXPECT_EQ(result.Errors, 0) << loadType;
        EXPECT_TRUE(run.Lines.contains(QStringLiteral("Rows read: 119; written 119 + refused 0 + unmatched 0 + skipped 0.")))
            << loadType << run.Lines.join(QLatin1Char('\n')).toStdString();
        // An error line: the rows after the failure were never read.
        const QString expected = QStringLiteral("[error]\tReading the source failed after 119 rows: ") +
                                 Pick(QStringLiteral("integer overflow (1)"), QString());
        EXPECT_TRUE(std::any_of(run.Lines.begin(), run.Lines.end(),
                                [&](const QString& line) { return line.startsWith(expected); }))
            << loadType << run.Lines.join(QLatin1Char('\n')).toStdString();
    }
}

// A destination without a column map (no "DestFields") takes the source's columns by name, leaving out
// the columns the database fills itself (identity, computed, default); tables whose columns differ only
// in their names are paired by position as before; anything else is refused before a row is written.
TEST_P(ConvertSessionRunTest, ADestinationWithoutAColumnMapTakesTheSourceColumnsByName) {
    ExecSource(QStringLiteral("create table src (id integer, a varchar(10), b varchar(10))"));
    ExecSource(QStringLiteral("insert into src values (7, 'x', 'y')"));
    ExecSource(QStringLiteral("insert into src values (8, 'p', 'q')"));
    const struct {
        const char* Sqlite;   // the destination table's columns on SQLite
        const char* MsSql;    // ... and on SQL Server
        const char* Select;   // what to read back, ordered
        QStringList Rows;     // the rows read back; empty: none
        const char* Error;    // the beginning of the item's error; empty: none
    } cases[] = {
        // an identity column first: the database numbers the rows
        {"rid integer primary key autoincrement, id integer, a varchar(10), b varchar(10)",
         "rid int identity(1,1) primary key, id int, a varchar(10), b varchar(10)", "rid, id, a, b",
         {"1|7|x|y", "2|8|p|q"}, ""},
        // a computed column
        {"id integer, a varchar(10), b varchar(10), twice integer generated always as (id * 2)",
         "id int, a varchar(10), b varchar(10), twice as (id * 2)", "id, a, b, twice", {"7|x|y|14", "8|p|q|16"}, ""},
        // other order and letter case, and a NOT NULL column with a default
        {"B varchar(10), A varchar(10), ID integer, made varchar(10) not null default 'now'",
         "B varchar(10), A varchar(10), ID int, made varchar(10) not null default 'now'", "id, a, b, made",
         {"7|x|y|now", "8|p|q|now"}, ""},
        // other names, the same number of columns: by position
        {"k integer, l varchar(10), m varchar(10)", "k int, l varchar(10), m varchar(10)", "k, l, m",
         {"7|x|y", "8|p|q"}, ""},
        // other names and another number of columns
        {"id integer, q varchar(10), r varchar(10), s varchar(10)", "id int, q varchar(10), r varchar(10), s varchar(10)",
         "id", {}, "The source columns (id, a, b) cannot be paired with the columns (id, q, r, s) of the destination table "},
        // by position, a would go to b although the destination has a column a
        {"b varchar(10), a varchar(10), z varchar(10)", "b varchar(10), a varchar(10), z varchar(10)", "a", {},
         "The source columns (id, a, b) cannot be paired with the columns (b, a, z) of the destination table "},
    };
    for (const auto& c : cases) {
        ExecTarget(QStringLiteral("drop table if exists dst"));
        ExecTarget(QStringLiteral("create table dst (%1)").arg(QLatin1String(IsSqlite() ? c.Sqlite : c.MsSql)));
        const TSessionRun run = RunFile(WriteSession(
            QStringLiteral("m.uld"), kTableSession + QStringList{QStringLiteral("SourceTable=src"),
                                                                 QStringLiteral("DestTable=dst"),
                                                                 QStringLiteral("LoadType=0")}));
        EXPECT_EQ(TargetRows(QStringLiteral("select %1 from dst order by 1").arg(QLatin1String(c.Select))), c.Rows)
            << c.Sqlite << run.Lines.join(QLatin1Char('\n')).toStdString();
        const QString error = QLatin1String(c.Error);
        EXPECT_EQ(run.Results.value(0).Outcome, error.isEmpty() ? QStringLiteral("Success") : QStringLiteral("Failed"))
            << c.Sqlite;
        EXPECT_TRUE(error.isEmpty() ? run.Results.value(0).Error.isEmpty() : run.Results.value(0).Error.startsWith(error))
            << c.Sqlite << run.Results.value(0).Error.toStdString();
    }
}

// The counts come from what the destination reported: the rows of an Update that matched no row are
// not counted as written, and the log says how many there were.
TEST_P(ConvertSessionRunTest, AnUpdateCountsTheRowsTheDestinationChanged) {
    FillSource(QStringLiteral("src"), 5);
    ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40), amount decimal(10,2))"));
    for (int id : {2, 4, 6})
        ExecTarget(QStringLiteral("insert into dst values (%1, 'old', 0)").arg(id));
    const TSessionRun run = RunFile(WriteSession(
        QStringLiteral("u.uld"), kTableSession + QStringList{QStringLiteral("SourceTable=src"), QStringLiteral("DestTable=dst"),
                                                             QStringLiteral("LoadType=2"), QStringLiteral("UpdateKey=id")}));
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from dst order by id")),
              (QStringList{"2|name 2", "4|name 4", "6|old"}));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Total Convert Records: 2")))
        << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(WithoutElapsed(run.Lines).filter(QStringLiteral(" records    Elapsed: ")),
              QStringList{QStringLiteral("2 records    Elapsed: <t>.  3 rows were not written: the destination changed "
                                         "no row for them.")});
    EXPECT_EQ(run.Results.value(0).Rows, 2);
}

// "UpdateKey" takes a list of columns; a key the destination cannot take fails the item before any row,
// with a message that names no row.
TEST_P(ConvertSessionRunTest, AnUpdateKeyOfSeveralColumns) {
    ExecSource(QStringLiteral("create table src (region varchar(10), code integer, qty integer)"));
    ExecSource(QStringLiteral("insert into src values ('north', 1, 10)"));
    ExecSource(QStringLiteral("insert into src values ('south', 1, 20)"));
    ExecTarget(QStringLiteral("create table dst (region varchar(10), code integer, qty integer)"));
    ExecTarget(QStringLiteral("insert into dst values ('south', 1, 0)"));
    const auto run = [this](const QString& key) {
        return RunFile(WriteSession(QStringLiteral("k.uld"),
                                    kTableSession + QStringList{QStringLiteral("SourceTable=src"), QStringLiteral("DestTable=dst"),
                                                                QStringLiteral("LoadType=3"),
                                                                QStringLiteral("UpdateKey=") + key}));
    };
    const TSessionRun upsert = run(QStringLiteral("region,code"));
    EXPECT_EQ(upsert.Results.value(0).Outcome, QStringLiteral("Success")) << upsert.Results.value(0).Error.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select region, code, qty from dst order by region")),
              (QStringList{"north|1|10", "south|1|20"}));

    const TSessionRun refused = run(QStringLiteral("region,kode"));
    const QString message = refused.Results.value(0).Error;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The update key region,kode names kode, which is not a column of the "
                                                  "destination table ")) &&
                message.endsWith(Pick(QStringLiteral("\"dst\""), QStringLiteral("[dst]")) +
                                 QStringLiteral("; no row was written.")))
        << message.toStdString();
    EXPECT_EQ(refused.Lines.count(message), 2) << refused.Lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : refused.Lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("On record index"))) << line.toStdString();
}
