// The source pages: the table list with views, a missing table, the sample grid, the table set.

#include "wizard/WizardTestSupport.h"

#include "session/USourceTableOptions.h"
#include "session/UTableSourceOptions.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UGridDelegates.h"
#include "wizard/UShowDataSourceController.h"
#include "wizard/USourceSetController.h"

#include <QCheckBox>

namespace {
class TableSourceControllerTest : public TWizardTest {
protected:
    // The table controller inside the one-to-one wizard's source controller.
    TTableSourceController* TableController() {
        // Each cast yields nullptr when the source is not of the expected kind, and that null
        // falls through to the result, so callers must check it, as the missing-table test does
        // with ASSERT_NE.
        auto* set = dynamic_cast<T1ItemSourceSetController*>(Wizard().Configuration().Source());
        auto* show = set ? dynamic_cast<TShowDataSourceController*>(set->ItemController()) : nullptr;
        return show ? dynamic_cast<TTableSourceController*>(show->Inner()) : nullptr;
    }
    // Returns the drop-down's texts in order; a null list gives an empty list, so a missing
    // control fails the expectation instead of crashing.
    static QStringList Items(QComboBox* list) {
        QStringList items;
        for (int i = 0; list && i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }
};
} // namespace

// Instantiates the parameterised suite, so each TEST_P below runs once for every parameter the
// macro supplies; that is why the schema test asks IsSqlite.
BW_DATABASE_TEST_SUITE(TableSourceControllerTest);

TEST_P(TableSourceControllerTest, ShowViewsAddsTheViewsAfterTheTablesAndKeepsTheChoice) {
    FillSource(QStringLiteral("t1"), 1);
    FillSource(QStringLiteral("t2"), 1);
    // The view exists before the wizard starts, so the first list could show it and must not until
    // views are switched on.
    ExecSource(QStringLiteral("create view v1 as select id from t1"));
    Start(QStringLiteral("TableToTable"));
    auto* tables = Find<QComboBox>(Current(), "cbbSourceTable");
    EXPECT_FALSE(Items(tables).contains(QStringLiteral("v1")));
    // Choosing t2 before the check box shows that the choice survives the list being refilled with
    // the views.
    Choose("cbbSourceTable", QStringLiteral("t2"));
    Click("chkShowViews");
    const QStringList items = Items(tables);
    ASSERT_TRUE(items.contains(QStringLiteral("v1")));
    // Views come after all the tables: v1 is last and t2 stands before it.
    EXPECT_EQ(items.last(), QStringLiteral("v1"));
    EXPECT_LT(items.indexOf(QStringLiteral("t2")), items.indexOf(QStringLiteral("v1")));
    EXPECT_EQ(tables->currentText(), QStringLiteral("t2"));
}

TEST_P(TableSourceControllerTest, AMissingTableIsReportedAndLeavesNoChoice) {
    FillSource(QStringLiteral("t1"), 1);
    Start(QStringLiteral("TableToTable"));
    Choose("cbbSourceTable", QStringLiteral("t1"));
    TTableSourceController* controller = TableController();
    ASSERT_NE(controller, nullptr);
    // An unknown table name is written straight into the options and reloaded, as a session would
    // carry a table that no longer exists.
    controller->TableController()->TableOptions()->SourceTable = QStringLiteral("gone");
    controller->TableController()->LoadSessionOptions();
    // The reload reports the name once through the recorded prompts and clears the drop-down
    // instead of keeping t1.
    EXPECT_EQ(Messages, QStringList({"Source DB Table: \"gone\" not exists."}));
    EXPECT_EQ(Text("cbbSourceTable"), QString());
    // With no table chosen Next is refused: a second message asks for a table and the wizard stays
    // on the source page.
    Next();
    EXPECT_EQ(Messages.value(1), QStringLiteral("choice or input table name"));
    EXPECT_EQ(Current(), Wizard().SourcePage());
}

TEST_P(TableSourceControllerTest, TheSampleGridShowsAtMostTenRowsAndTheNamesOfAnEmptyResult) {
    ExecSource(QStringLiteral("create table many (a integer, b varchar(10), c varchar(10))"));
    for (int i = 1; i <= 25; ++i)
        ExecSource(QStringLiteral("insert into many values (%1, 'b%1', 'c%1')").arg(i));
    Start(QStringLiteral("QueryToTable"));
    auto* sql = Find<QPlainTextEdit>(Current(), "edtSql");
    auto* grid = Find<QTableWidget>(Current(), "grdData");
    struct TCase {
        const char* Sql;
        int Rows;
    };
    // The full query is cut to 10 rows; the empty one still gives one row, and both show the
    // result's column names as headers.
    for (const TCase& c : {TCase{"select a, b, c from many order by a", 10},
                           TCase{"select a, b, c from many where a < 0", 1}}) {
        SCOPED_TRACE(c.Sql);
        sql->setPlainText(QLatin1String(c.Sql));
        Click("btnGetFields");
        // The header row and the number column are the grid's headers.
        EXPECT_EQ(Headers(grid), QStringList({"a", "b", "c"}));
        EXPECT_EQ(grid->rowCount(), c.Rows);
    }
    QStringList numbers;
    QList<QStringList> rows;
    for (int i = 1; i <= 10; ++i) {
        numbers << QString::number(i);
        rows << QStringList{QString::number(i), QStringLiteral("b"), QStringLiteral("c")};
    }
    // Ten rows at font size 9 give one extra column for the row numbers and one extra row for the
    // names: 3 + 1 = 4 columns, 10 + 1 = 11 rows, and cells 1..10 of column 0 read "1".."10".
    const TSourceDataGridMapper::TGrid full = TSourceDataGridMapper::Build({"a", "b", "c"}, rows, 9);
    EXPECT_EQ(full.ColumnCount, 4);
    EXPECT_EQ(full.RowCount, 11);
    QStringList firstColumn;
    for (int r = 1; r < full.RowCount; ++r)
        firstColumn << full.Cells[r][0];
    EXPECT_EQ(firstColumn, numbers);
    // With no rows the grid still has the name row plus one empty row, 2 in all, and the name
    // row's first cell, above the number column, is empty.
    const TSourceDataGridMapper::TGrid empty = TSourceDataGridMapper::Build({"a", "b", "c"}, {}, 9);
    EXPECT_EQ(empty.RowCount, 2);
    EXPECT_EQ(empty.Cells[0], QStringList({"", "a", "b", "c"}));
    // A named column is (length) x (font size) wide, widened by longer values up to 200 pixels.
    const TSourceDataGridMapper::TGrid wide =
        TSourceDataGridMapper::Build({"id", "note"}, {{"1", QString(30, QLatin1Char('x'))}}, 9);
    // Worked: "id" is 2 x 9 = 18; "note" would be 4 x 9 = 36, but its 30-character value asks for
    // 30 x 9 = 270, which stops at 200; mid(1) skips the number column.
    EXPECT_EQ(wide.Widths.mid(1), QList<int>({18, 200}));
}

TEST_P(TableSourceControllerTest, ChangingTheSchemaOfATableSetIncludesEveryTableOfIt) {
    if (IsSqlite())
        GTEST_SKIP() << "SQLite has no schemas";
    ExecSource(QStringLiteral("create schema other"));
    ExecSource(QStringLiteral("create table other.o1 (id integer)"));
    ExecSource(QStringLiteral("create table other.o2 (id integer)"));
    FillSource(QStringLiteral("d1"), 1);
    Start(QStringLiteral("TableSetToTableSet"));
    auto* tables = Find<QTableWidget>(Current(), "grdTableList");
    // The default-schema table is unchecked first, so the test shows that the new schema's tables
    // do not take the old check states: both come in checked.
    tables->item(0, 0)->setCheckState(Qt::Unchecked);
    Choose("cbbSourceSchema", QStringLiteral("other"));
    EXPECT_EQ(Column(tables, 1), QStringList({"o1", "o2"}));
    EXPECT_TRUE(tables->item(0, 0)->checkState() == Qt::Checked &&
                tables->item(1, 0)->checkState() == Qt::Checked);
}

// The sample grid of the source page and the preview of the summary page show NULL as every grid of
// data does, apart from an empty text and from the text "NULL".
TEST_P(TableSourceControllerTest, TheSampleAndThePreviewShowNullApartFromAnEmptyText) {
    // The three rows cover an empty text, a real NULL and the text "NULL"; only the middle one may
    // get the null look.
    ExecSource(QStringLiteral("create table n (a integer, b varchar(5))"));
    ExecSource(QStringLiteral("insert into n values (1, '')"));
    ExecSource(QStringLiteral("insert into n values (2, null)"));
    ExecSource(QStringLiteral("insert into n values (3, 'NULL')"));
    // A matching target table lets Next pass the target page and reach the summary page with its
    // preview.
    ExecTarget(QStringLiteral("create table n (a integer, b varchar(5))"));
    Start(QStringLiteral("TableToTable"));
    Choose("cbbSourceTable", QStringLiteral("n"));
    // column is the index of b in each grid: 1 in the sample grid, 2 in the preview, whose column
    // 0 numbers the rows and column 1 holds a.
    const auto check = [](QTableWidget* grid, int column) {
        ASSERT_NE(grid, nullptr);
        // An ASSERT inside the lambda only leaves the lambda, so the caller goes on after a failed
        // check.
        ASSERT_EQ(grid->rowCount(), 3);
        const auto cell = [&](int row, int role) { return grid->item(row, column)->data(role); };
        EXPECT_EQ(cell(0, Qt::DisplayRole).toString(), QString());
        EXPECT_EQ(cell(1, Qt::DisplayRole).toString(), QStringLiteral("NULL"));
        EXPECT_EQ(cell(2, Qt::DisplayRole).toString(), QStringLiteral("NULL"));
        // Only the real NULL carries UNullCell's foreground and an italic font; the other two rows
        // have neither role set.
        EXPECT_EQ(cell(1, Qt::ForegroundRole), UNullCell::Data(Qt::ForegroundRole));
        EXPECT_TRUE(cell(1, Qt::FontRole).value<QFont>().italic());
        for (const int row : {0, 2}) {
            EXPECT_FALSE(cell(row, Qt::ForegroundRole).isValid()) << row;
            EXPECT_FALSE(cell(row, Qt::FontRole).isValid()) << row;
        }
        // The column is wide enough for the word.
        EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(UNullCell::Text));
    };
    check(Find<QTableWidget>(Current(), "grdData"), 1);
    Next();
    ASSERT_EQ(Current(), Wizard().TargetPage());
    Next();
    ASSERT_EQ(Current(), Wizard().SummaryPage());
    // The preview's column 0 numbers the rows.
    check(Find<QTableWidget>(Current(), "grdPreview"), 2);
}
