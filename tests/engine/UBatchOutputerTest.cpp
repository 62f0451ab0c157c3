/*
 * Tests of two batch outputers driven by the same call sequence for each item, made by the Item
 * helper. The progress outputer writes counts, times and percent into its TGUIProgressMonitor. The
 * grid outputer finds the row for an item's source and fills in its result, row count and
 * destination choices. TTickClockScope replaces the tick clock with a lambda over "now", so the
 * elapsed and remaining times are fixed.
 */
#include "common/BwTestEnvironment.h"

#include "engine/UGUIProgressMonitor.h"
#include "engine/UGridBatchOutputer.h"
#include "engine/UProgressBatchOutputer.h"
#include "engine/UTickClock.h"

#include <gtest/gtest.h>

namespace {
// The calls the session executor makes for one item.
void Item(TBatchOutputer& outputer, const QString& source, const QString& outcome, int rows,
          const QString& dest) {
    outputer.BeginItem(source);
    outputer.SetOutcome(outcome);
    // A failed item gets no row count, which leaves the grid's Rows cell empty.
    if (outcome != QLatin1String("Failed"))
        outputer.SetRows(rows);
    // The destination comes last; the progress text appears only after it is set.
    outputer.SetDestination(dest);
}
} // namespace

TEST(ProgressBatchOutputerTest, CountsItemsDoneExceptFailedOnesAndShowsTheTotal) {
    quint32 now = 0;
    // The clock returns "now" in milliseconds, moved by the test.
    TTickClockScope clock([&] { return now; });
    TProgressBatchOutputer outputer(QStringLiteral("tables"));
    TGUIProgressMonitor& monitor = outputer.Monitor();
    outputer.Start();
    outputer.SetItemCount(3);
    EXPECT_EQ(monitor.Total, 3);
    EXPECT_EQ(monitor.Step, 1);
    // Two seconds for the first of three items leaves two items at two seconds each, so the
    // remaining time is four seconds.
    now = 2000;
    Item(outputer, QStringLiteral("dbo.A"), QStringLiteral("Success"), 10, QStringLiteral("dbo.A"));
    EXPECT_EQ(outputer.DoneCount(), 1);
    EXPECT_EQ(monitor.StatusText,
              QStringLiteral("1 tables / 3 tables    Elapsed: 00:00:02    Remaining: 00:00:04"));
    Item(outputer, QStringLiteral("dbo.B"), QStringLiteral("Failed"), 0, QStringLiteral("dbo.B"));
    // The Failed item does not count as done, so the bar stands at 2 of 3, which rounds to 67 %.
    Item(outputer, QStringLiteral("dbo.C"), QStringLiteral("Partly"), 5, QStringLiteral("dbo.C"));
    EXPECT_EQ(outputer.DoneCount(), 2);
    EXPECT_EQ(monitor.BarPosition, 2);
    EXPECT_EQ(monitor.PercentText, QStringLiteral("67 %"));
    outputer.Finish(15);
    EXPECT_TRUE(monitor.StatusText.endsWith(QStringLiteral("    Total Records: 15")));
    outputer.ShowMessage(QStringLiteral("Stopped"));
    EXPECT_EQ(monitor.MessageText, QStringLiteral("Stopped"));

    // Nothing is shown before the item's destination is known.
    outputer.Start();
    outputer.SetItemCount(2);
    outputer.BeginItem(QStringLiteral("dbo.A"));
    outputer.SetOutcome(QStringLiteral("Success"));
    EXPECT_EQ(monitor.StatusText, QString());

    // Above 1000 items the step is the count divided by 100 and rounded up (2500 gives 25, 1001
    // gives 11). At 1000 items or fewer it is 1.
    outputer.SetItemCount(2500);
    EXPECT_EQ(monitor.Step, 25);
    outputer.SetItemCount(1001);
    EXPECT_EQ(monitor.Step, 11);
    outputer.SetItemCount(1000);
    EXPECT_EQ(monitor.Step, 1);
}

TEST(GridBatchOutputerTest, OutcomesGoToTheRowOfTheSourceItem) {
    TGridBatchOutputer grid;
    grid.Rows = {{QStringLiteral("dbo.Orders"),
                  QStringLiteral("dbo.Orders"),
                  false,
                  {},
                  QStringLiteral("old"),
                  QStringLiteral("9")},
                 {QStringLiteral("dbo.orders"), QString(), true, {QStringLiteral("dbo.X")}, {}, {}},
                 {QStringLiteral("dbo.Lines"), QString(), true, {QStringLiteral("dbo.X")}, {}, {}}};
    QList<int> changed;
    grid.OnRowChanged = [&](int row) { changed << row; };
    // Start clears every row's Result and Rows and reports each row as changed.
    grid.Start();
    EXPECT_EQ(grid.Rows[0].Result, QString());
    EXPECT_EQ(grid.Rows[0].Rows, QString());
    EXPECT_EQ(changed, QList<int>({0, 1, 2}));

    // "dbo.orders" matches row 1 exactly and row 0 only without letter case, so row 1 is chosen.
    // The new destination is added to the row's choices.
    Item(grid, QStringLiteral("dbo.orders"), QStringLiteral("Partly"), 97, QStringLiteral("dbo.New"));
    EXPECT_EQ(grid.CurrentRow, 1); // the exact match before the one without letter case
    EXPECT_EQ(grid.Rows[1].Result, QStringLiteral("Partly"));
    EXPECT_EQ(grid.Rows[1].Rows, QStringLiteral("97"));
    EXPECT_EQ(grid.Rows[1].Destination, QStringLiteral("dbo.New"));
    EXPECT_EQ(grid.Rows[1].DestinationChoices,
              QStringList({QStringLiteral("dbo.X"), QStringLiteral("dbo.New")}));

    // "DBO.LINES" matches row 2 only without letter case. "dbo.X" is already among the choices, so
    // it is not added again.
    Item(grid, QStringLiteral("DBO.LINES"), QStringLiteral("Failed"), 0, QStringLiteral("dbo.X"));
    EXPECT_EQ(grid.CurrentRow, 2);
    EXPECT_EQ(grid.Rows[2].Result, QStringLiteral("Failed"));
    EXPECT_EQ(grid.Rows[2].Rows, QString());
    EXPECT_EQ(grid.Rows[2].DestinationChoices, QStringList{QStringLiteral("dbo.X")});

    // A source that matches no row leaves CurrentRow at -1.
    Item(grid, QStringLiteral("dbo.Missing"), QStringLiteral("Success"), 1, QStringLiteral("dbo.M"));
    EXPECT_EQ(grid.CurrentRow, -1);

    EXPECT_EQ(TGridBatchOutputer::OutcomeColor(QStringLiteral("Failed")),
              TGridBatchOutputer::TOutcomeColor::Red);
    EXPECT_EQ(TGridBatchOutputer::OutcomeColor(QStringLiteral("Partly")),
              TGridBatchOutputer::TOutcomeColor::Purple);
    EXPECT_EQ(TGridBatchOutputer::OutcomeColor(QStringLiteral("Success")),
              TGridBatchOutputer::TOutcomeColor::Green);
    // Outcome names are compared with letter case, so "success" does not get the colour of
    // "Success".
    EXPECT_EQ(TGridBatchOutputer::OutcomeColor(QStringLiteral("success")),
              TGridBatchOutputer::TOutcomeColor::Olive);
}
