/*
 * Tests the database object tree: which tables and views it lists, which popup actions a selection
 * enables, and dropping, viewing and creating tables from it. Table names that need quoting are
 * used throughout. It also checks the data window, which shows a large result only in blocks, and
 * the wizard's ShowData helper. Each test binds a TDBObjectView to widgets the fixture owns and
 * answers modal windows through WhenModal callbacks registered before the action that opens them.
 */
#include "UiTestSupport.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UDataSetModel.h"
#include "ui/UTableCreateExecuteForm.h"
#include "ui/UViewDataForm.h"
#include "wizard/UDataGridDlg.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QMenu>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// A tree over the test database, with the controls the main window would give it.
struct DBObjectViewTest : TDatabaseTest {
    void SetUp() override {
        TDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        // Registers the program's window classes, so that the actions below can open the data view
        // and structure windows.
        RegisterWindowClassesForTests();
        Db = ConnectedDatabase(Conn());
        // The view works on these fixture-owned widgets. The popup already holds one action, and
        // the view's own actions come ahead of it: the test finds Refresh at index 0 and View
        // Table Data at index 4.
        View.SetControls(&Tree, &SchemaLabel, &Schemas, &Popup);
        Popup.addAction(QStringLiteral("Table To Table Copy"));
    }
    void TearDown() override {
        Db.reset();
        TDatabaseTest::TearDown();
    }

    // Returns the names under the folder item with this caption beneath the first top-level item.
    // The result is empty when the tree has no root or no such folder.
    QStringList Children(const QString& folder) const {
        QStringList names;
        QTreeWidgetItem* root = Tree.topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == folder)
                for (int k = 0; k < root->child(i)->childCount(); ++k)
                    names << root->child(i)->child(k)->text(0);
        return names;
    }
    // Finds the item by exact caption anywhere in the tree and makes the first match current. A
    // missing name fails the test at this point.
    void Select(const QString& name) {
        const QList<QTreeWidgetItem*> found = Tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        Tree.setCurrentItem(found.first());
    }

    TUiRecorder Ui;
    std::unique_ptr<TDBObjectFactory> Db;
    QTreeWidget Tree;
    QLabel SchemaLabel;
    QComboBox Schemas;
    QMenu Popup;
    // View is declared last, so it is destroyed before the tree, label, combo box and menu it was
    // given.
    TDBObjectView View;
};

} // namespace

TEST_P(DBObjectViewTest, ListsTablesAndViewsAndDropsNamesThatNeedQuoting) {
    // A name with a blank, a single quote, a "]" and a double quote, and one that looks quoted already
    // (it is not the table inside the brackets).
    const bool brackets = IsSqlite() || !ServerLacks(TServerGap::ClosingBracketInNames);
    // oddName mixes a blank, a single quote and a closing quote character. looksQuoted is a real
    // table whose name includes the brackets or quotes, and it must not be taken for "plain".
    const QString oddName = brackets ? QStringLiteral("odd name's ]\"x") : QStringLiteral("odd name's \"x");
    const QString looksQuoted = brackets ? QStringLiteral("[plain]") : QStringLiteral("\"plain\"");
    const auto create = [&](const QString& name, const QString& columns) {
        // Builds the quoted, qualified name through the dictionary. Sqlite gets no schema, while
        // the server uses "dbo".
        Exec(QStringLiteral("create table ") + Db->Dictionary()->GetQualifiedName(IsSqlite() ? QString() : QStringLiteral("dbo"), name) +
             QLatin1Char(' ') + columns);
    };
    Exec(Pick(QStringLiteral("create table plain (id int)"), QStringLiteral("create table dbo.plain (id int)")));
    create(oddName, QStringLiteral("(id int)"));
    create(looksQuoted, QStringLiteral("(id int)"));
    Exec(Pick(QStringLiteral("create view v_plain as select id from plain"),
              QStringLiteral("create view dbo.v_plain as select id from dbo.plain")));
    View.BindDatabase(Db.get());
    // The schema box is hidden on Sqlite and shown with "dbo" selected on the server.
    EXPECT_EQ(Schemas.isHidden(), IsSqlite());
    if (!IsSqlite()) {
        EXPECT_EQ(View.GetSchema(), QStringLiteral("dbo"));
    }
    QStringList tables = Children(QStringLiteral("Tables"));
    tables.sort();
    QStringList expected = {looksQuoted, oddName, QStringLiteral("plain")};
    expected.sort();
    EXPECT_EQ(tables, expected);
    // Skipped where the server adds views of its own, since the list would then hold more than
    // v_plain.
    if (!ServerLacks(TServerGap::NoExtraViews)) {
        EXPECT_EQ(Children(QStringLiteral("Views")), QStringList({QStringLiteral("v_plain")}));
    }
    EXPECT_EQ(Popup.actions().at(0)->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(Popup.actions().at(4)->text(), QStringLiteral("View Table Data"));

    // A view enables neither Drop Table nor View Table Struct.
    Select(QStringLiteral("v_plain"));
    // A view has no selected table, only a selected object, and so Drop Table stays disabled.
    EXPECT_TRUE(View.GetSelectedTable().isEmpty());
    EXPECT_EQ(View.GetSelectedObject(), QStringLiteral("v_plain"));
    EXPECT_FALSE(View.DropTableAction()->isEnabled());

    Select(oddName);
    EXPECT_TRUE(View.DropTableAction()->isEnabled());
    // With the confirmation answered No, DropTable asks once, with the raw name, and leaves the
    // table in place.
    Ui.ConfirmAnswer = false;
    View.DropTable();
    EXPECT_EQ(Ui.Confirmations, QStringList({QStringLiteral("Drop table ") + oddName + QStringLiteral("?")}));
    EXPECT_TRUE(Children(QStringLiteral("Tables")).contains(oddName));

    Ui.ConfirmAnswer = true;
    View.DropTable();
    Select(looksQuoted);
    View.DropTable();
    // Dropping "[plain]" or "\"plain\"" must leave plain itself standing. The count query proves
    // plain still exists, now with no rows.
    EXPECT_EQ(Children(QStringLiteral("Tables")), QStringList({QStringLiteral("plain")}));
    EXPECT_EQ(QueryRows(Conn(), QStringLiteral("select count(*) from plain")), QStringList({QStringLiteral("0")}));

    // The data of the odd-named table's neighbour opens through the catalogue's select.
    create(oddName, QStringLiteral("(id int)"));
    Exec(QStringLiteral("insert into ") + Db->Dictionary()->GetQualifiedName(View.GetSchema(), oddName) +
         QStringLiteral(" values (7)"));
    View.RefreshTree();
    TViewDataForm data;
    data.UseDatabase(Db.get());
    // GetSelectAllSql quotes the odd name, so the data window opens on the single row.
    data.OpenData(Db->Dictionary()->GetSelectAllSql(View.GetSchema(), oddName));
    EXPECT_EQ(data.Model()->rowCount(), 1);
    EXPECT_EQ(data.CountText(), QStringLiteral("1 Records"));
    // Its structure shows through the catalogue's description of the exact name.
    Select(oddName);
    int columns = -1;
    // Registered before the action fires: it counts the structure window's column rows and closes
    // the window with OK.
    WhenModal([&](QWidget* modal) {
        columns = modal->findChild<QTableWidget*>(QStringLiteral("grdColumns"))->rowCount();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    View.ViewStructAction()->trigger();
    EXPECT_EQ(columns, 1);

    // ClearTree removes every item and disables Refresh.
    View.ClearTree();
    EXPECT_EQ(Tree.topLevelItemCount(), 0);
    EXPECT_FALSE(View.RefreshAction()->isEnabled());
}

TEST_P(DBObjectViewTest, CreatesATableFromThePopupAndShowsItsStructure) {
    View.BindDatabase(Db.get());
    const QString name = QStringLiteral("new_table");
    // The outer handler fills the Create Table dialog with one Not Null key column. It registers
    // an inner handler for the execute form before pressing OK. If OK leaves the dialog open, it
    // rejects the dialog so the modal loop ends.
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TCreateTableDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("edtTableName"))->setText(name);
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("grdColumns"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnInsertColumn")), Qt::LeftButton);
        grid->item(0, 0)->setText(QStringLiteral("id"));
        grid->item(0, 1)->setText(QStringLiteral("int"));
        grid->item(0, 3)->setCheckState(Qt::Checked);
        grid->item(0, 4)->setCheckState(Qt::Checked);
        WhenModal([](QWidget* modal) {
            auto* execute = qobject_cast<TTableCreateExecuteForm*>(modal);
            ASSERT_NE(execute, nullptr);
            QTest::mouseClick(execute->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
            if (execute->isVisible())
                QTest::mouseClick(execute->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    View.CreateTableAction()->trigger();
    EXPECT_EQ(Ui.Messages, QStringList({QStringLiteral("Table ") + name + QStringLiteral(" created.")}))
        << Ui.Errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Children(QStringLiteral("Tables")).contains(name));

    // The structure opens read-only: no insert button, OK only closes.
    Select(name);
    QString shownName;
    int rows = -1;
    bool insertShown = true;
    WhenModal([&](QWidget* modal) {
        shownName = modal->findChild<QLineEdit*>(QStringLiteral("edtTableName"))->text();
        rows = modal->findChild<QTableWidget*>(QStringLiteral("grdColumns"))->rowCount();
        insertShown = modal->findChild<QPushButton*>(QStringLiteral("btnInsertColumn"))->isVisible();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    View.ViewStructAction()->trigger();
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(insertShown);
    EXPECT_FALSE(shownName.isEmpty());
}

TEST_P(DBObjectViewTest, TheDataViewOfALargeTableHoldsOnlyTheRowsShown) {
    Exec(QStringLiteral("create table big (id int, name varchar(20))"));
    // Generates 200000 rows with a recursive CTE in each dialect. On the server, "maxrecursion 0"
    // lifts the default recursion limit, which would otherwise stop the CTE long before 200000.
    Exec(Pick(QStringLiteral("insert into big with recursive n(i) as (select 1 union all select i + 1 from n "
                             "where i < 200000) select i, 'row ' || i from n"),
              QStringLiteral("with n(i) as (select 1 union all select i + 1 from n where i < 200000) "
                             "insert into big select i, concat('row ', i) from n option (maxrecursion 0)")));
    TViewDataForm data;
    data.UseDatabase(Db.get());
    data.OpenData(QStringLiteral("select * from big order by id"));
    // The count text gives the full row total, while the model has loaded at most one block.
    EXPECT_EQ(data.CountText(), QStringLiteral("200000 Records"));
    EXPECT_GT(data.Model()->rowCount(), 0);
    EXPECT_LE(data.Model()->rowCount(), TDataSetModel::DefaultBlockRows);
    EXPECT_TRUE(data.Model()->canFetchMore(QModelIndex()));
    // One fetchMore adds exactly one more block, so the model then holds twice DefaultBlockRows.
    // Row 399 is headed 400, since the vertical header counts from 1.
    data.Model()->fetchMore(QModelIndex());
    EXPECT_EQ(data.Model()->rowCount(), 2 * TDataSetModel::DefaultBlockRows);
    EXPECT_EQ(data.Model()->Text(0, 1), QStringLiteral("row 1"));
    EXPECT_EQ(data.Model()->headerData(399, Qt::Vertical).toInt(), 400);
}

// The copy wizard's pages show a table's data in the data view window of the program (its windows
// install it); a statement the database refuses is said instead.
TEST_P(DBObjectViewTest, TheWizardPagesShowDataInTheDataViewWindow) {
    Exec(QStringLiteral("create table shown (id int, name varchar(20))"));
    Exec(QStringLiteral("insert into shown values (1, 'one')"));
    Exec(QStringLiteral("insert into shown values (2, null)"));
    QString caption;
    QString count;
    int rows = -1;
    // Whatever modal opens is closed. Its caption, count and rows are recorded only when it is the
    // data view form.
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TViewDataForm*>(modal);
        if (form) {
            caption = form->windowTitle();
            count = form->CountText();
            rows = form->Model()->rowCount();
        }
        modal->close();
    });
    TDataGridDlg::ShowData(Db.get(), QStringLiteral("select * from shown order by id"));
    EXPECT_EQ(caption, QStringLiteral("View Data"));
    EXPECT_EQ(count, QStringLiteral("2 Records"));
    EXPECT_EQ(rows, 2);

    // A statement the database refuses becomes one error message, and no modal window is left
    // open.
    TDataGridDlg::ShowData(Db.get(), QStringLiteral("select * from no_such_table"));
    ASSERT_EQ(Ui.Errors.size(), 1);
    EXPECT_TRUE(Ui.Errors.first().contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive))
        << Ui.Errors.first().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // With no database, ShowData reports that nothing is logged on instead of opening the window.
    TDataGridDlg::ShowData(nullptr, QStringLiteral("select * from shown"));
    ASSERT_EQ(Ui.Errors.size(), 2);
    EXPECT_EQ(Ui.Errors.last(), QStringLiteral("The database is not logged on."));
}

BW_DATABASE_TEST_SUITE(DBObjectViewTest);
