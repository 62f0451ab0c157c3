/*
 * Tests the SQL editor window against each test database, checking results through its model, info
 * text, status text and result tabs. The tests cover scripts split by GO and semicolons that stop
 * at a failing statement, defined values and prompted macros, grid edits written back or
 * abandoned, several result sets with a Messages tab, a failed save, progress and stopping on long
 * scripts, copying from the grid, how NULL shows, and column widths after scrolling. The fixture
 * builds a database object from the test connection and gives a new TSqlForm its logon. Run sets
 * the text and waits until the form stops running. A separate test checks that grid rows grow with
 * the font.
 */
#include "UiTestSupport.h"

#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "ui/UDataSetModel.h"
#include "ui/UPanDBGrid.h"
#include "ui/USqlEdit.h"
#include "ui/USqlForm.h"
#include "ui/UViewDataForm.h"
#include "wizard/UDataGridDlg.h"
#include "wizard/UGridDelegates.h"

#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {
// An SQL editor on the test database.
struct SqlFormTest : TDatabaseTest {
    void SetUp() override {
        TDatabaseTest::SetUp();
        // A skipped database leaves Db and Form null; TearDown's resets also handle that case.
        if (IsSkipped())
            return;
        Db = ConnectedDatabase(Conn());
        Form = std::make_unique<TSqlForm>();
        Form->SetLogon(Db->Logon());
    }
    void TearDown() override {
        // The form goes before the database object whose logon it was given.
        Form.reset();
        Db.reset();
        TDatabaseTest::TearDown();
    }
    // Runs `text` and waits for the end of the run.
    void Run(const QString& text) {
        Form->SetSqlText(text);
        Form->Run();
        // An ASSERT in a void helper returns only from the helper, so after a timeout the calling
        // test goes on with its next line.
        ASSERT_TRUE(WaitFor([this] { return !Form->Running(); }));
    }
    // The text is appended as given, so callers can add a where clause, as "s where id > 10" does;
    // the first column of the first row is returned.
    QString Count(const QString& table) { return QueryRows(Conn(), QStringLiteral("select count(*) from ") + table).value(0); }

    // Ui is declared before Form and so is destroyed after it. The tests read its Prompts, Errors
    // and Messages, and fill its Answers and SaveFiles.
    TUiRecorder Ui;
    TTempFolder Dir;
    std::unique_ptr<TDBObjectFactory> Db;
    std::unique_ptr<TSqlForm> Form;
};
} // namespace

TEST_P(SqlFormTest, AScriptStopsAtItsFailingStatementAndAQueryShowsItsRows) {
    // Three batches. The third fails on its first insert, so its second insert never runs: the
    // info text starts with the failing statement, still shows the "2 Affected" of the second
    // batch, and the table keeps 2 rows.
    Run(QStringLiteral("create table t (id int primary key, name varchar(20))\nGO\n"
                       "insert into t values (1, 'a');\ninsert into t values (2, 'b');\nGO\n"
                       "insert into no_such_table values (1);\ninsert into t values (3, 'c');"));
    EXPECT_FALSE(Form->GridShown());
    const QString info = Form->InfoText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("insert into no_such_table values (1);"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("\n2 Affected\n"))) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral(" seconds. "))) << info.toStdString();
    EXPECT_EQ(Count(QStringLiteral("t")), QStringLiteral("2"));

    // Leading spaces still let the text be recognised as a query, whose status reports a record
    // count.
    Run(QStringLiteral("  SELECT * FROM t order by id"));
    EXPECT_TRUE(Form->GridShown());
    EXPECT_EQ(Form->Model()->rowCount(), 2);
    EXPECT_TRUE(Form->StatusText().startsWith(QStringLiteral("2 record(s)  "))) << Form->StatusText().toStdString();
    EXPECT_TRUE(Form->StatusText().endsWith(QStringLiteral(" second(s)")));

    // A query after a WITH runs as a script, and its rows still show.
    Run(QStringLiteral("with c as (select 1 as x) select * from c"));
    EXPECT_TRUE(Form->GridShown());
    EXPECT_EQ(Form->Model()->Text(0, 0), QStringLiteral("1"));
    // The WITH query runs as a script, so the status line has no record count.
    EXPECT_FALSE(Form->StatusText().contains(QStringLiteral("record(s)")));

    // Only the selection runs.
    Form->SetSqlText(QStringLiteral("delete from t;\nselect * from t"));
    Form->Editor()->setSelection(1, 0, 1, 15);
    Form->Run();
    ASSERT_TRUE(WaitFor([this] { return !Form->Running(); }));
    EXPECT_EQ(Form->Model()->rowCount(), 2);
}

TEST_P(SqlFormTest, SubstitutesDefinedValuesAndAsksForMacros) {
    Exec(QStringLiteral("create table orders (id int, region varchar(10))"));
    Exec(QStringLiteral("insert into orders values (1, 'north')"));
    Exec(QStringLiteral("insert into orders values (2, 'south')"));
    Ui.Answers << QStringLiteral("'south'");
    // tbl is defined, so &&tbl takes its value without a prompt. region is not defined, so the
    // person is asked once and the queued answer, a quoted literal, selects only row id 2.
    Run(QStringLiteral("DEFINE tbl = orders\nselect id from &&tbl where region = &region"));
    EXPECT_EQ(Ui.Prompts, QStringList({QStringLiteral("Enter value for \"region\"")}));
    ASSERT_TRUE(Form->GridShown()) << Form->InfoText().toStdString();
    EXPECT_EQ(Form->Model()->rowCount(), 1);
    EXPECT_EQ(Form->Model()->Text(0, 0), QStringLiteral("2"));
}

TEST_P(SqlFormTest, AnEditedRowIsWrittenBackAndAFailedWriteIsAbandoned) {
    Exec(QStringLiteral("create table people (id int primary key, name varchar(20), note varchar(20))"));
    Exec(QStringLiteral("insert into people values (1, 'Ann', null)"));
    Exec(QStringLiteral("insert into people values (2, 'Bob', 'x')"));
    Run(QStringLiteral("select * from people order by id"));
    ASSERT_TRUE(Form->GridShown());
    TDataSetModel* model = Form->Model();
    // The quote and bracket in the new name must reach the table unchanged, as the read-back below
    // checks.
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("Bo'b]")));
    ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("first")));
    Form->PostEdits();
    EXPECT_FALSE(model->HasPendingChanges()) << Form->InfoText().toStdString();
    EXPECT_EQ(QueryRows(Conn(), QStringLiteral("select id, name, note from people order by id")),
              QStringList({QStringLiteral("1|Ann|first"), QStringLiteral("2|Bo'b]|x")}));

    // A key the table already holds: the database's message is shown, the grid and the edit stay for
    // the person to correct or cancel.
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("1")));
    EXPECT_FALSE(Form->PostEdits());
    EXPECT_TRUE(Form->GridShown());
    ASSERT_EQ(Ui.Errors.size(), 1);
    EXPECT_FALSE(Ui.Errors[0].isEmpty());
    // The last line of the error shown to the person must also appear in the form's info text.
    EXPECT_TRUE(Form->InfoText().contains(Ui.Errors[0].section(QLatin1Char('\n'), -1).trimmed()));
    EXPECT_TRUE(model->HasPendingChanges());
    EXPECT_EQ(model->Text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(model->rowCount(), 2);
    // Corrected, the same edit posts.
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("3")));
    EXPECT_TRUE(Form->PostEdits());
    EXPECT_EQ(QueryRows(Conn(), QStringLiteral("select id from people order by id")),
              QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("x")));
    // Cancelling drops the unposted edit, so nothing is left pending.
    Form->CancelEdits();
    EXPECT_FALSE(model->HasPendingChanges());
}

TEST_P(SqlFormTest, RunsWhatIsTypedOverASelectionAndSaysWhenThereIsNothingToRun) {
    Form->SetSqlText(QStringLiteral("delete from nothing_here"));
    Form->show();
    Form->Editor()->setFocus();
    Form->Editor()->selectAll(true);
    // Typing over the selected text replaces it, so the run sees the typed query and not the
    // delete.
    QTest::keyClicks(Form->Editor(), QStringLiteral("select 5 as x"));
    Form->Run();
    ASSERT_TRUE(WaitFor([this] { return !Form->Running(); }));
    ASSERT_TRUE(Form->GridShown()) << Form->InfoText().toStdString();
    EXPECT_EQ(Form->Model()->Text(0, 0), QStringLiteral("5"));

    // Blank text and comment-only text both count as nothing to run, with no row count.
    for (const QString& text : {QStringLiteral("   \n  "), QStringLiteral("-- only a comment\n")}) {
        Run(text);
        EXPECT_FALSE(Form->GridShown());
        EXPECT_TRUE(Form->InfoText().startsWith(QStringLiteral("Nothing to run"))) << Form->InfoText().toStdString();
        EXPECT_FALSE(Form->InfoText().contains(QStringLiteral("Affected")));
    }
}

TEST_P(SqlFormTest, SeveralStatementsShowEveryResultAndEveryRowCount) {
    // Of the six statements, two are selects, giving two result tabs plus Messages, three in all.
    // The update adds 10 to both rows, so both ids end above 10.
    Run(QStringLiteral("create table s (id int);\ninsert into s values (1);\ninsert into s values (2);\n"
                       "select id from s order by id;\nupdate s set id = id + 10;\nselect 7 as seven;"));
    ASSERT_EQ(Form->ResultSetCount(), 2) << Form->InfoText().toStdString();
    QTabBar* tabs = Form->ResultTabs();
    ASSERT_FALSE(tabs->isHidden());
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Messages"));
    ASSERT_TRUE(Form->GridShown());
    EXPECT_EQ(Form->Model()->rowCount(), 2);
    EXPECT_EQ(Form->Model()->Text(1, 0), QStringLiteral("2"));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Form->Model()->Text(0, 0), QStringLiteral("7"));
    tabs->setCurrentIndex(2);
    // The Messages tab hides the grid and shows one line per statement, with results numbered in
    // order.
    EXPECT_FALSE(Form->GridShown());
    const QString info = Form->InfoText();
    EXPECT_TRUE(info.contains(QStringLiteral("Statement 2: 1 Affected\nStatement 3: 1 Affected\n"
                                             "Statement 4: Result 1\nStatement 5: 2 Affected\nStatement 6: Result 2")))
        << info.toStdString();
    EXPECT_EQ(Count(QStringLiteral("s where id > 10")), QStringLiteral("2"));

    // One query alone shows no tabs.
    Run(QStringLiteral("select 1 as one"));
    EXPECT_TRUE(tabs->isHidden());
    EXPECT_EQ(Form->ResultSetCount(), 1);
}

TEST_P(SqlFormTest, AFailedSaveSaysWhyAndTheLastRecordIsTheLastRow) {
    const QString unreachable = Dir.File(QStringLiteral("no/such/folder/script.sql"));
    Form->SetSqlText(QStringLiteral("select 1"));
    Ui.SaveFiles << unreachable;
    // The folder does not exist, so the save fails: one error starts with the path, no message is
    // shown, and the form keeps no file name.
    EXPECT_FALSE(Form->SaveSqlFile());
    ASSERT_EQ(Ui.Errors.size(), 1);
    EXPECT_TRUE(Ui.Errors[0].startsWith(QStringLiteral("Cannot create file ") + unreachable + QStringLiteral(": ")))
        << Ui.Errors[0].toStdString();
    EXPECT_TRUE(Ui.Messages.isEmpty());
    EXPECT_TRUE(Form->FileName().isEmpty());

    Exec(QStringLiteral("create table big (id int)"));
    // Pick supplies the same 200000-row insert in two SQL dialects.
    Exec(Pick(QStringLiteral("insert into big with recursive n(i) as (select 1 union all select i + 1 from n "
                             "where i < 200000) select i from n"),
              QStringLiteral("insert into big select top 200000 row_number() over (order by (select null)) "
                             "from sys.all_columns a cross join sys.all_columns b")));
    Run(QStringLiteral("select id from big order by id"));
    ASSERT_TRUE(Form->GridShown());
    Form->resize(800, 600);
    Form->show();
    QApplication::processEvents();
    // Going to the last record fetches every row: rowCount 200000, current row 199999
    // (zero-based), holding value 200000.
    Form->GoToLastRecord();
    EXPECT_EQ(Form->Model()->rowCount(), 200000);
    EXPECT_TRUE(Form->Model()->AtEnd());
    EXPECT_EQ(Form->Grid()->currentIndex().row(), 199999);
    // And the last row is in view.
    QApplication::processEvents();
    // The second event pass lets the view scroll before the current cell's rectangle is checked
    // against the viewport.
    EXPECT_TRUE(Form->Grid()->viewport()->rect().intersects(Form->Grid()->visualRect(Form->Grid()->currentIndex())));
    EXPECT_EQ(Form->Model()->Text(199999, 0), QStringLiteral("200000"));
}

TEST_P(SqlFormTest, ALongScriptReportsProgressAndCanBeStopped) {
    Exec(QStringLiteral("create table n (i int)"));
    // One transaction keeps the thousands of rows quick on a file database.
    QString script = QStringLiteral("begin transaction;\n");
    for (int i = 1; i <= 2500; ++i)
        script += QStringLiteral("insert into n values (%1);\n").arg(i);
    QStringList progress;
    QObject::connect(&Form->Runner(), &TSqlScriptRunner::Progress, Form.get(),
                     [&](qint64 total) { progress << Form->InfoText(); Q_UNUSED(total); });
    script += QStringLiteral("commit;\n");
    Run(script);
    // Progress comes every 1000 affected rows, so 2500 inserts signal at 1000 and 2000, and the
    // last 500 signal nothing.
    EXPECT_EQ(progress, QStringList({QStringLiteral("Executing... 1000 Affected"),
                                     QStringLiteral("Executing... 2000 Affected")}));
    EXPECT_TRUE(Form->InfoText().startsWith(QStringLiteral("2500 Affected\n")));

    // Stopped after the first thousand: the rest does not run, and the window says so.
    Exec(QStringLiteral("delete from n"));
    QString longScript = QStringLiteral("begin transaction;\n");
    for (int i = 1; i <= 20000; ++i)
        longScript += QStringLiteral("insert into n values (%1);\n").arg(i);
    // Stop is called on the first progress signal, so at least 1000 of the 20000 inserts run and
    // not all of them.
    QObject::connect(&Form->Runner(), &TSqlScriptRunner::Progress, Form.get(), [&](qint64) { Form->Stop(); });
    Run(longScript);
    EXPECT_TRUE(Form->InfoText().startsWith(QStringLiteral("Stopped."))) << Form->InfoText().toStdString();
    // The editor's own connection sees the rows of its open transaction.
    Run(QStringLiteral("select count(*) from n"));
    const int inserted = Form->Model()->Text(0, 0).toInt();
    EXPECT_LT(inserted, 20000);
    EXPECT_GE(inserted, 1000);
}

TEST_P(SqlFormTest, TheGridCopiesAColumnARowACellAndEverything) {
    Exec(QStringLiteral("create table c (a int, b varchar(5))"));
    Exec(QStringLiteral("insert into c values (1, 'x')"));
    Exec(QStringLiteral("insert into c values (2, null)"));
    Exec(QStringLiteral("insert into c values (3, 'z')"));
    Run(QStringLiteral("select a, b from c order by a"));
    TDBGridSelectOptions& select = Form->Grid()->SelectOptions();
    select.SelectColumn(0);
    // A column copies with its header and a CRLF after every line; a row copies tab-separated with
    // no line end.
    EXPECT_EQ(select.SelectionText(), QStringLiteral("a\r\n1\r\n2\r\n3\r\n"));
    select.SelectRow(0);
    EXPECT_EQ(select.SelectionText(), QStringLiteral("1\tx"));
    // 'z' is at row 2, column 1, so the arguments are column first, then row.
    select.SelectCell(1, 2);
    EXPECT_EQ(select.SelectionText(), QStringLiteral("z"));
    select.SelectAll();
    select.CopySelection();
    // Everything copies with the header, and the NULL in row 2 becomes an empty field.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\n1\tx\r\n2\t\r\n3\tz\r\n"));
}

// NULL looks the same in the editor's grid and in the data window: a grey, italic "NULL" that an empty
// text and the text "NULL" do not share; editing a NULL starts from an empty text, and leaving that
// text empty keeps the NULL.
TEST_P(SqlFormTest, NullShowsAsAGreyNullApartFromAnEmptyTextInEveryGrid) {
    Exec(QStringLiteral("create table n (a int, b varchar(5))"));
    // The rows are an empty text, a NULL and the text 'NULL': rows 1 and 2 display alike, and only
    // row 1 carries the grey colour and italic font.
    Exec(QStringLiteral("insert into n values (1, '')"));
    Exec(QStringLiteral("insert into n values (2, null)"));
    Exec(QStringLiteral("insert into n values (3, 'NULL')"));
    const QString sql = QStringLiteral("select a, b from n order by a");
    Run(sql);
    TQueryTableModel window;
    window.Open(Db.get(), sql);
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(Form->Model()),
                                      static_cast<QAbstractItemModel*>(&window)}) {
        const auto cell = [model](int row, int role) { return model->data(model->index(row, 1), role); };
        EXPECT_EQ(cell(0, Qt::DisplayRole).toString(), QString());
        EXPECT_EQ(cell(1, Qt::DisplayRole).toString(), QStringLiteral("NULL"));
        EXPECT_EQ(cell(2, Qt::DisplayRole).toString(), QStringLiteral("NULL"));
        EXPECT_EQ(cell(1, Qt::ForegroundRole), UNullCell::Data(Qt::ForegroundRole));
        EXPECT_TRUE(cell(1, Qt::FontRole).value<QFont>().italic());
        for (const int row : {0, 2}) {
            EXPECT_FALSE(cell(row, Qt::ForegroundRole).isValid()) << row;
            EXPECT_FALSE(cell(row, Qt::FontRole).isValid()) << row;
        }
    }
    EXPECT_EQ(Form->Model()->data(Form->Model()->index(1, 1), Qt::EditRole).toString(), QString());
    // Setting an empty text on a NULL returns false and leaves the cell NULL.
    EXPECT_FALSE(Form->Model()->setData(Form->Model()->index(1, 1), QString(), Qt::EditRole));
    EXPECT_EQ(Form->Model()->data(Form->Model()->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("NULL"));
}

// The first block of rows holds short values, the rows further down long ones: scrolled into view, the
// long values widen their columns in every grid of rows (the editor's, the data view's and the
// wizard's data window), so they read whole rather than cut to their first character.
TEST_P(SqlFormTest, ColumnsWidenForTheLongerValuesOfRowsScrolledIntoView) {
    Exec(QStringLiteral("create table w (id bigint, name varchar(60))"));
    // 250 short rows, then 50 rows whose ids exceed 32 bits (9000000000 + i) and whose names are
    // long; row 300 holds 9000000300.
    Exec(Pick(QStringLiteral("insert into w with recursive n(i) as (select 1 union all select i + 1 from n "
                             "where i < 300) select case when i <= 250 then i else 9000000000 + i end, "
                             "case when i <= 250 then 'r' else 'a much longer name, row ' || i end from n"),
              QStringLiteral("with n(i) as (select 1 union all select i + 1 from n where i < 300) "
                             "insert into w select case when i <= 250 then i else 9000000000 + i end, "
                             "case when i <= 250 then 'r' else concat('a much longer name, row ', i) end "
                             "from n option (maxrecursion 0)")));
    const QString sql = QStringLiteral("select id, name from w order by id");
    Run(sql);
    TViewDataForm view;
    view.UseDatabase(Db.get());
    view.OpenData(sql);
    TDataGridDlg window;
    window.Open(Db.get(), sql);
    const struct {
        const char* Name;
        QWidget* Window;
        QTableView* Grid;
    } grids[] = {{"SQL editor", Form.get(), Form->Grid()},
                 {"data view", &view, view.Grid()},
                 {"wizard's data window", &window, window.findChild<QTableView*>(QStringLiteral("grdData"))}};
    for (const auto& g : grids) {
        ASSERT_NE(g.Grid, nullptr) << g.Name;
        g.Window->resize(700, 420);
        g.Window->show();
        QApplication::processEvents();
        QScrollBar* bar = g.Grid->verticalScrollBar();
        // Down to the last row, block after block, as a person drags the scroll bar.
        for (int i = 0; i < 20 && (g.Grid->model()->canFetchMore({}) || bar->value() < bar->maximum()); ++i) {
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }
        ASSERT_EQ(g.Grid->model()->rowCount(), 300) << g.Name;
        // Room for the text and the cell's margins on both sides.
        const int margins = 2 * (g.Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g.Grid) + 1);
        for (int c = 0; c < 2; ++c) {
            const QString text = g.Grid->model()->index(299, c).data().toString();
            EXPECT_GE(g.Grid->columnWidth(c), g.Grid->fontMetrics().horizontalAdvance(text) + margins)
                << g.Name << ", column " << c << ": " << text.toStdString();
        }
        g.Window->hide();
    }
}

// Runs every SqlFormTest case once for each test database.
BW_DATABASE_TEST_SUITE(SqlFormTest);

// A grid's rows follow its font: a larger desktop font (or one the user chose) does not cut the text of
// a row at its top and bottom.
TEST(GridFontTest, RowsGrowWithTheGridsFont) {
    TPanDBGrid editorGrid;
    QTableWidget pageGrid(3, 2);
    // Compact is applied to the widget grid, so both grids are checked after their own row setup.
    UGridCells::Compact(&pageGrid);
    for (QTableView* grid : {static_cast<QTableView*>(&editorGrid), static_cast<QTableView*>(&pageGrid)}) {
        QFont font = grid->font();
        // At 2.5 times the size, the default row height must still reach the font's full line
        // height.
        font.setPointSizeF(font.pointSizeF() * 2.5);
        grid->setFont(font);
        EXPECT_GE(grid->verticalHeader()->defaultSectionSize(), QFontMetrics(font).height())
            << grid->metaObject()->className();
    }
}
