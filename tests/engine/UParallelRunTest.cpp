// Many-tables sessions that copy several tables at once: the same rows and the same report as a run of
// one table after the other, each table's lines together, dependent tables in their order, and a stop
// that ends every table in progress.

#include "common/BwSessionFixture.h"

#include "engine/UGridDataConverter.h"
#include "session/UConvertMiscOptions.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
class ParallelRunTest : public TSessionTest {
protected:
    // A source table `name` (id, name, amount) of `rows` rows, made by the server from a table of digits.
    void FillMany(const QString& name, int rows) {
        if (!FDigits) {
            ExecSource(QStringLiteral("create table bw_digits (d int)"));
            for (int d = 0; d < 10; ++d)
                ExecSource(QStringLiteral("insert into bw_digits values (%1)").arg(d));
            FDigits = true;
        }
        ExecSource(QStringLiteral("create table %1 (id integer, name varchar(40), amount decimal(12,2))").arg(name));
        if (rows == 0)
            return;
        const QString id = QStringLiteral("(a.d * 10000 + b.d * 1000 + c.d * 100 + e.d * 10 + f.d + 1)");
        ExecSource(QStringLiteral("insert into %1 (id, name, amount) select %2, 'name ' %3 cast(%2 as varchar(10)), "
                                  "%2 * 1.5 from bw_digits a cross join bw_digits b cross join bw_digits c "
                                  "cross join bw_digits e cross join bw_digits f where %2 <= %4")
                       .arg(name, id, Pick(QStringLiteral("||"), QStringLiteral("+")))
                       .arg(rows));
    }

    QString ManyTablesSession(const QString& fileName, const QStringList& tables, const QString& loadType,
                              const QStringList& more = {}) {
        QStringList maps;
        for (const QString& table : tables)
            maps << QStringLiteral("-1;%1;%1").arg(table);
        return WriteSession(fileName, QStringList{QStringLiteral("ConvertType=TableSetToTableSet"),
                                                  QStringLiteral("SourceType=TableSet"),
                                                  QStringLiteral("DestType=TableSet"),
                                                  QStringLiteral("SelectedItems=") + tables.join(QLatin1Char(',')),
                                                  QStringLiteral("LoadType=") + loadType,
                                                  QStringLiteral("TableMaps=") + maps.join(QLatin1Char('|')),
                                                  QStringLiteral("MapColumns=0")} +
                                          more);
    }

    TSessionRun RunWith(const QString& file, int parallel,
                        const std::function<void(TConvertSessionExecutor&)>& configure = {}) {
        std::unique_ptr<TConvertSession> session = Load(file);
        session->MiscOptions()->Parallel = parallel;
        return Run(*session, configure);
    }

    // The lines of a run between "Start Convert" and "Total Convert Records: " as blocks of one item
    // each (a block ends with the item's account of rows), without the clock.
    static QList<QStringList> ItemBlocks(const QStringList& lines) {
        static const QRegularExpression elapsed(QStringLiteral("Elapsed: [0-9:.]+"));
        QList<QStringList> blocks;
        QStringList block;
        const qsizetype start = lines.indexOf(QStringLiteral("Start Convert"));
        for (qsizetype i = start + 1; i < lines.size(); ++i) {
            QString line = lines.at(i);
            if (line.startsWith(QStringLiteral("Total Convert Records: ")))
                break;
            if (line.startsWith(QStringLiteral("Copying up to ")))
                continue;
            block << line.replace(elapsed, QStringLiteral("Elapsed: <t>"));
            if (line.contains(QStringLiteral("Rows read: "))) {
                blocks << block;
                block.clear();
            }
        }
        if (!block.isEmpty())
            blocks << block;
        return blocks;
    }

    static QStringList Tail(const QStringList& lines) {
        return lines.mid(lines.indexOf(QStringLiteral("End Convert")));
    }

    bool FDigits = false;
};
} // namespace

BW_DATABASE_TEST_SUITE(ParallelRunTest);

TEST_P(ParallelRunTest, TablesCopiedAtOnceEndAsTheyDoOneAfterTheOther) {
    // Mixed sizes, an empty table and one whose destination refuses every row (partly copied in both runs).
    // t_new has no destination table: the first run creates it.
    const QStringList tables{QStringLiteral("t_big"), QStringLiteral("t_small"), QStringLiteral("t_empty"),
                             QStringLiteral("t_mid"), QStringLiteral("t_refuse"),  QStringLiteral("t_one"),
                             QStringLiteral("t_other"), QStringLiteral("t_new")};
    const QList<int> sizes{12000, 3, 0, 2500, 5, 1, 700, 40};
    for (int i = 0; i < tables.size(); ++i) {
        FillMany(tables.at(i), sizes.at(i));
        if (tables.at(i) != QLatin1String("t_new"))
            ExecTarget(QStringLiteral("create table %1 (id integer, name varchar(40), amount decimal(12,2)%2)")
                       .arg(tables.at(i), tables.at(i) == QLatin1String("t_refuse") ? QStringLiteral(", extra int not null")
                                                                                  : QString()));
    }
    ExecTarget(QStringLiteral("insert into t_mid values (-1, 'old', 0)"));
    const QString file = ManyTablesSession(QStringLiteral("set.ula"), tables, QStringLiteral("Replace"));

    QList<TSessionRun> runs;
    QList<QStringList> contents;
    // Four at once first: it creates t_new, which the run of one after the other then empties and fills.
    for (const int parallel : {4, 1}) {
        runs << RunWith(file, parallel);
        QStringList content;
        for (const QString& table : tables)
                content << table + QStringLiteral(": ") +
                               TargetRows(QStringLiteral("select count(*), sum(id), min(name), max(name), sum(amount) "
                                                         "from %1")
                                              .arg(table))
                                   .join(QLatin1Char(','));
        contents << content;
    }
    const TSessionRun& four = runs.at(0);
    const TSessionRun& one = runs.at(1);
    EXPECT_TRUE(four.WentThrough);
    EXPECT_FALSE(four.AllSucceeded); // t_refuse refused its rows
    EXPECT_EQ(contents.at(0), contents.at(1));
    EXPECT_TRUE(contents.at(0).at(0).startsWith(QStringLiteral("t_big: 12000|72006000|")))
        << contents.at(0).at(0).toStdString();
    EXPECT_TRUE(contents.at(0).last().startsWith(QStringLiteral("t_new: 40|820|"))) << contents.at(0).last().toStdString();
    EXPECT_TRUE(four.Lines.contains(QStringLiteral("Copying up to 4 tables at once.")));
    EXPECT_FALSE(one.Lines.contains(QStringLiteral("Copying up to 1 tables at once.")));

    // The same outcome per item, whatever the order in which the items ended.
    const auto byIndex = [](QList<TConvertItemResult> results) {
        std::sort(results.begin(), results.end(),
                  [](const TConvertItemResult& a, const TConvertItemResult& b) { return a.Index < b.Index; });
        QStringList texts;
        for (const TConvertItemResult& r : results)
            texts << QStringLiteral("%1 %2 %3 %4 %5").arg(r.Index).arg(r.Source, r.Outcome).arg(r.Rows).arg(r.Errors);
        return texts;
    };
    EXPECT_EQ(byIndex(one.Results), byIndex(four.Results));
    ASSERT_EQ(four.Results.size(), tables.size());
    // The refused rows went into the table's bad file, which the window names.
    for (const TConvertItemResult& r : four.Results)
        EXPECT_EQ(r.BadFile.isEmpty(), r.Source != QLatin1String("t_refuse")) << r.Source.toStdString();

    // Each item's lines stand together, as the run of one table after the other wrote them.
    QList<QStringList> oneBlocks = ItemBlocks(one.Lines);
    QList<QStringList> fourBlocks = ItemBlocks(four.Lines);
    const auto text = [](const QList<QStringList>& blocks) {
        QStringList joined;
        for (const QStringList& block : blocks)
            joined << block.join(QLatin1Char('\n'));
        std::sort(joined.begin(), joined.end());
        return joined;
    };
    EXPECT_EQ(text(oneBlocks), text(fourBlocks));
    EXPECT_EQ(fourBlocks.size(), tables.size());
    // The totals and the summary do not depend on the order either (the partly copied table is the one
    // name).
    EXPECT_EQ(Tail(one.Lines), Tail(four.Lines));
}

TEST_P(ParallelRunTest, TablesThatReferToEachOtherKeepTheirOrder) {
    // A large parent, its child and grandchild; two tables on their own.
    FillMany(QStringLiteral("parent"), 8000);
    FillMany(QStringLiteral("child"), 400);
    FillMany(QStringLiteral("grandchild"), 30);
    FillMany(QStringLiteral("loose1"), 50);
    FillMany(QStringLiteral("loose2"), 60);
    if (IsSqlite()) {
        ExecTarget(QStringLiteral("create table parent (id integer primary key, name varchar(40), amount decimal(12,2))"));
        ExecTarget(QStringLiteral("create table child (id integer primary key references parent (id), name "
                                  "varchar(40), amount decimal(12,2))"));
        ExecTarget(QStringLiteral("create table grandchild (id integer primary key references child (id), name "
                                  "varchar(40), amount decimal(12,2))"));
    } else {
        ExecTarget(QStringLiteral("create table parent (id int primary key, name varchar(40), amount decimal(12,2))"));
        ExecTarget(QStringLiteral("create table child (id int primary key references parent (id), name varchar(40), "
                                  "amount decimal(12,2))"));
        ExecTarget(QStringLiteral("create table grandchild (id int primary key references child (id), name "
                                  "varchar(40), amount decimal(12,2))"));
    }
    ExecTarget(QStringLiteral("create table loose1 (id integer, name varchar(40), amount decimal(12,2))"));
    ExecTarget(QStringLiteral("create table loose2 (id integer, name varchar(40), amount decimal(12,2))"));
    // Rows of the run before, which Replace empties, children first.
    ExecTarget(QStringLiteral("insert into parent values (1, 'old', 0)"));
    ExecTarget(QStringLiteral("insert into child values (1, 'old', 0)"));
    ExecTarget(QStringLiteral("insert into grandchild values (1, 'old', 0)"));

    // Session order: children before parents; Replace loads parents first.
    const QString file = ManyTablesSession(
        QStringLiteral("fk.ula"),
        {QStringLiteral("grandchild"), QStringLiteral("loose1"), QStringLiteral("child"), QStringLiteral("loose2"),
         QStringLiteral("parent")},
        QStringLiteral("Replace"));
    const TSessionRun run = RunWith(file, 3);
    EXPECT_TRUE(run.AllSucceeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(run.Results.size(), 5);
    // Results come in the order the items ended: a table ends after the tables it waited for.
    QStringList ended;
    for (const TConvertItemResult& r : run.Results)
        ended << r.Source;
    EXPECT_LT(ended.indexOf(QStringLiteral("parent")), ended.indexOf(QStringLiteral("child"))) << ended.join(' ').toStdString();
    EXPECT_LT(ended.indexOf(QStringLiteral("child")), ended.indexOf(QStringLiteral("grandchild")))
        << ended.join(' ').toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from parent")), QStringList{"8000"});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from child")), QStringList{"400"});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*), min(name) from grandchild")), QStringList{"30|name 1"});
}

TEST_P(ParallelRunTest, StopEndsEveryTableInProgressAndBeginsNoOther) {
    QStringList tables;
    for (int i = 1; i <= 6; ++i) {
        tables << QStringLiteral("s%1").arg(i);
        FillMany(tables.last(), 30000);
        ExecTarget(QStringLiteral("create table %1 (id integer, name varchar(40), amount decimal(12,2))").arg(tables.last()));
    }
    const QString file = ManyTablesSession(QStringLiteral("stop.ula"), tables, QStringLiteral("Append"));
    const TSessionRun run = RunWith(file, 3, [this](TConvertSessionExecutor& executor) {
        // The run's thread hears stop requests while the tables copy, as the window's Stop button and
        // the system's signals reach it: here once the first rows are committed.
        executor.BeforeItem = [this, &executor] {
            if (!executor.StopRequested &&
                CommittedTargetRows(QStringLiteral("select (select count(*) from s1) + (select count(*) from s2) + "
                                                   "(select count(*) from s3)")) != QStringList{"0"})
                executor.Stop();
        };
    });
    EXPECT_TRUE(run.WentThrough);
    EXPECT_FALSE(run.AllSucceeded);
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Stopped")));
    ASSERT_FALSE(run.Results.isEmpty());
    EXPECT_LT(run.Results.size(), tables.size());
    qint64 written = 0;
    for (const TConvertItemResult& r : run.Results) {
        EXPECT_EQ(r.Outcome, QStringLiteral("Partly")) << r.Source.toStdString() << " " << r.Rows;
        EXPECT_LT(r.Rows, 30000) << r.Source.toStdString();
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from %1").arg(r.Source)), QStringList{QString::number(r.Rows)});
        written += r.Rows;
    }
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Total Convert Records: ") + QString::number(written)));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Converted %1 tables").arg(run.Results.size())));
}
