/*
 * Tests for the conversion status. One test checks that Begin clears the converted and error
 * counts and both texts but keeps the total. It also checks that the start tick and elapsed time
 * follow the tick clock, and that each event receives the status. The other test checks how
 * AdjustTotal settles the total row count.
 */
#include "common/BwTestEnvironment.h"

#include "engine/UConvertStatus.h"
#include "engine/UTickClock.h"

#include <gtest/gtest.h>

TEST(ConvertStatusTest, BeginResetsCountsAndTextsAndEventsSeeTheStatus) {
    quint32 now = 1000;
    // The scope makes the status read its ticks from `now`, so assigning `now` moves the clock.
    TTickClockScope clock([&] { return now; });
    TConvertStatus status;
    QStringList fired;
    status.OnBegin = [&](TConvertStatus& s) { fired << QStringLiteral("begin %1").arg(s.StartTick); };
    status.OnEnd = [&](TConvertStatus& s) { fired << QStringLiteral("end %1").arg(s.RunTicks()); };
    status.OnError = [&](TConvertStatus& s) { fired << s.LastError; };
    status.TotalRows = 10;
    status.ConvertedRows = 5;
    status.ErrorCount = 2;
    status.Message = QStringLiteral("old");
    status.LastError = QStringLiteral("old");
    status.Begin();
    EXPECT_EQ(status.ConvertedRows, 0);
    EXPECT_EQ(status.ErrorCount, 0);
    EXPECT_EQ(status.TotalRows, 10);
    EXPECT_TRUE(status.Message.isEmpty());
    EXPECT_TRUE(status.LastError.isEmpty());
    now = 3500;
    // 3500 minus the start tick of 1000 gives 2500.
    EXPECT_EQ(status.ElapsedTicks(), 2500u);
    status.LastError = QStringLiteral("row failed");
    status.DoError();
    status.End();
    EXPECT_EQ(fired, QStringList({QStringLiteral("begin 1000"), QStringLiteral("row failed"),
                                  QStringLiteral("end 2500")}));
    // Empty events are skipped.
    status.DoMessage();
    status.DoProgress();

    // Elapsed times survive the wrap-around of the tick count.
    now = 0xFFFFFF00u;
    status.Begin();
    now = 0x100u;
    // The wrap is 0x100 ticks away and 0x100 more ticks pass after it, so unsigned subtraction
    // gives 0x200.
    EXPECT_EQ(status.ElapsedTicks(), 0x200u);
}

TEST(ConvertStatusTest, AdjustTotalTakesTheConvertedCountOnlyWithoutErrors) {
    const struct {
        int Total, Converted, Errors, Expected;
    } cases[] = {
        {100, 98, 0, 98}, // counted 100, read 98
        {100, 98, 1, 100},
        {-1, 40, 0, 40}, // an unknown total becomes known
        {50, 50, 0, 50},
    };
    for (const auto& c : cases) {
        TConvertStatus status;
        status.TotalRows = c.Total;
        status.ConvertedRows = c.Converted;
        status.ErrorCount = c.Errors;
        // The converted count replaces the total only when ErrorCount is zero. For example, 100
        // total, 98 converted and 1 error keeps 100.
        status.AdjustTotal();
        // The streamed values identify which case failed.
        EXPECT_EQ(status.TotalRows, c.Expected) << c.Total << " " << c.Converted << " " << c.Errors;
    }
}
