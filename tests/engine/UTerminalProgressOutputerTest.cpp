#include "common/BwTestEnvironment.h"

#include "engine/UConvertStatus.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/UTerminalProgressOutputer.h"
#include "engine/UTickClock.h"

#include <gtest/gtest.h>

namespace {
using TLine = TTerminalProgressOutputer::TLine;

// Collects the lines and the item calls the wrapped log outputer receives.
class TRecordingLogOutputer : public TLogConvertOutputer {
public:
    QStringList Lines;
    QStringList Items;
    void Output(const QString& line) override { Lines << line; }
    void ItemStarted(const QString& source, const QString& destination) override {
        Items << source + '>' + destination;
    }
    void ItemFinished(const QString& outcome) override { Items << outcome; }
};

// A terminal outputer over a recording log outputer, with what it writes to the terminal kept in
// `Screen`, bound to `Status`, on a clock the test moves.
struct TerminalFixture : ::testing::Test {
    quint32 Now = 5000;
    TTickClockScope Clock{[this] { return Now; }};
    TConvertStatus Status;
    QString Screen;
    TRecordingLogOutputer* Log = nullptr;
    std::unique_ptr<TTerminalProgressOutputer> Outputer;

    void SetUp() override {
        auto log = std::make_unique<TRecordingLogOutputer>();
        Log = log.get();
        Outputer = std::make_unique<TTerminalProgressOutputer>(
            std::move(log), [this](const QString& text) { Screen += text; }, 120);
        Outputer->SetStatus(&Status);
        Outputer->Bind();
    }

    // The drawings of the screen so far: each begins with a carriage return.
    QStringList Drawings() const { return Screen.split(QLatin1Char('\r'), Qt::SkipEmptyParts); }
};
} // namespace

TEST(TerminalProgressLineTest, FieldsBarAndWidth) {
    const struct {
        TLine Line;
        int Columns;
        QString Text;
    } cases[] = {
        // Running with a known total: a bar, the percentage and the time left.
        {{QStringLiteral("orders -> orders_copy"), 400, 3, 1000, 2000, QString()},
         120,
         QStringLiteral("orders -> orders_copy  400 rows  3 rejected  201 rows/s  00:00:02 "
                        "[###########------------------]  "
                        "40%  00:00:03 left")},
        // Unknown total: no bar, no percentage, no time left.
        {{QStringLiteral("Data -> named"), 1234567, 0, -1, 61000, QString()},
         120,
         QStringLiteral("Data -> named  1234567 rows  0 rejected  20238 rows/s  00:01:01")},
        // Before the first row: no rate, no time left; a total of 0 shows no bar.
        {{QStringLiteral("t -> u"), 0, 0, 0, 0, QString()},
         120,
         QStringLiteral("t -> u  0 rows  0 rejected  00:00:00")},
        // Done: the outcome replaces the time left.
        {{QStringLiteral("t -> u"), 10, 0, 10, 1000, QStringLiteral("Success")},
         80,
         QStringLiteral("t -> u  10 rows  0 rejected  10 rows/s  00:00:01 [######] 100%  Success")},
        // A name cannot steer the terminal.
        {{QStringLiteral("odd\x1b[2J\nname -> t"), 1, 0, -1, 0, QString()},
         120,
         QStringLiteral("odd?[2J?name -> t  1 rows  0 rejected  00:00:00")},
        // A narrow terminal: no bar, a name of at least twelve characters, and the rest cut at 49.
        {{QStringLiteral("dbo.customer_addresses -> dbo.customer_addresses"), 5, 0, 10, 1000, QString()},
         50,
         QStringLiteral("dbo.custo...  5 rows  0 rejected  5 rows/s  00...")},
    };
    for (const auto& c : cases) {
        const QString text = TTerminalProgressOutputer::LineText(c.Line, c.Columns);
        EXPECT_EQ(text, c.Text);
        EXPECT_LE(text.size(), c.Columns - 1) << text.toStdString();
    }
}

TEST_F(TerminalFixture, OneLinePerItemRedrawnAtMostFourTimesASecondAndTheLogUnchanged) {
    Outputer->ItemStarted(QStringLiteral("orders"), QStringLiteral("orders_copy"));
    Status.TotalRows = 100;
    Status.Begin();
    EXPECT_EQ(Drawings(), QStringList{QStringLiteral("orders -> orders_copy  0 rows  0 rejected  00:00:00 "
                                                     "[------------------------------]   0%")});
    // A row every 4 ms: only the first row 250 ms after the last drawing draws again.
    for (int row = 1; row <= 99; ++row) {
        Now += 4;
        Status.ConvertedRows = row;
        Status.DoProgress();
    }
    ASSERT_EQ(Drawings().size(), 2);
    EXPECT_EQ(Drawings().last(),
              QStringLiteral("orders -> orders_copy  63 rows  0 rejected  250 rows/s  00:00:00 "
                             "[##################------------]  63%  00:00:00 left"));
    Status.ErrorCount = 1;
    Status.LastError = QStringLiteral("On record index 51, boom");
    Status.DoError();
    Now = 6000;
    Status.End();
    Outputer->ItemFinished(QStringLiteral("Partly"));
    // The last drawing blanks out the longer one before it and closes the line.
    EXPECT_EQ(Drawings().last(),
              QStringLiteral("orders -> orders_copy  99 rows  1 rejected  100 rows/s  00:00:01 "
                             "[##############################] 100%  Partly       \n"));

    // The next item gets a line of its own; a shorter drawing blanks out the rest of a longer one.
    Outputer->ItemStarted(QStringLiteral("c"), QStringLiteral("d"));
    Status.TotalRows = -1;
    Status.Begin();
    EXPECT_EQ(Drawings().last(), QStringLiteral("c -> d  0 rows  0 rejected  00:00:00"));

    // The log hears what it would hear without a terminal, and nothing of the progress line.
    EXPECT_EQ(Log->Lines,
              (QStringList{QStringLiteral("On record index 51, boom"),
                           QStringLiteral("99 records    Elapsed: 00:00:01.000.  1 rows can not convert."),
                           QStringLiteral("Rows read: 0 = written 0 + refused 0 + unmatched 0 + skipped 0.")}));
    EXPECT_EQ(Log->Items, (QStringList{QStringLiteral("orders>orders_copy"), QStringLiteral("Partly"),
                                       QStringLiteral("c>d")}));
}

TEST_F(TerminalFixture, FailedItemsKeepTheirLineAndALeftLineIsClosed) {
    // An item that failed before its rows began.
    Outputer->ItemStarted(QStringLiteral("missing"), QString());
    Outputer->ItemFinished(QStringLiteral("Failed"));
    EXPECT_EQ(Screen, QStringLiteral("\rmissing  0 rows  0 rejected  00:00:00  Failed\n"));

    // An item whose connection broke in the middle of its rows: no end, the rows counted so far.
    Screen.clear();
    Outputer->ItemStarted(QStringLiteral("a"), QStringLiteral("b"));
    Status.TotalRows = -1;
    Status.Begin();
    Status.ConvertedRows = 7;
    Now += 1000;
    Outputer->ItemFinished(QStringLiteral("Failed"));
    EXPECT_TRUE(Screen.endsWith(QStringLiteral("\ra -> b  7 rows  0 rejected  7 rows/s  00:00:01  Failed\n")))
        << Screen.toStdString();

    // A line still open when the outputer goes is ended, so that the shell's prompt starts afresh.
    Screen.clear();
    Outputer->ItemStarted(QStringLiteral("x"), QStringLiteral("y"));
    Status.Begin();
    Outputer->Unbind();
    Outputer.reset();
    EXPECT_TRUE(Screen.endsWith(QLatin1Char('\n'))) << Screen.toStdString();
}
