/*
 * Produces PNG pictures of the application's windows, built over two Sqlite file databases, in a
 * folder chosen by the environment. The test points the source and target sides of the application
 * singleton at files in a temporary folder, fills the source with tables, a view and rows, and
 * gives the target one table. It then shows the windows one after another (main form, SQL editor,
 * data view, dialogs, table creator, logon form) and saves a grab of each. Windows are hidden or
 * destroyed after their picture, and the connections are closed before the logon form is built.
 * The singleton is freed at the end.
 */
#include "UiTestSupport.h"

#include "app/UBrindlewick.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "table/UTableCreator.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UDBInfoDlg.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/ULogForm.h"
#include "ui/UMainForm.h"
#include "ui/USqlEdit.h"
#include "ui/USqlForm.h"
#include "ui/UStartTaskDlg.h"
#include "ui/UTableCreateExecuteForm.h"
#include "ui/UViewDataForm.h"

#include <QDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// The 100 ms wait lets layout and painting finish before grab(). A failed save is reported with
// the file name but does not stop the test.
void Save(QWidget* window, const QString& folder, const QString& name) {
    window->show();
    QTest::qWait(100);
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(name))) << name.toStdString();
}

// The view keeps orders with a total over 100, so two of the three orders fall in it: 250.00 and
// 120.00, but not 80.50.
void Fill(TUniConnection& c) {
    for (const char* sql :
         {"create table customers (customer_id integer primary key, name varchar(40) not null, city varchar(30))",
          "create table orders (order_id integer primary key, customer_id integer not null, ordered_at datetime, "
          "total decimal(12,2) default 0)",
          "create view big_orders as select * from orders where total > 100",
          "insert into customers values (1, 'Ann Lee', 'Oslo')", "insert into customers values (2, 'Bo Chen', 'Lyon')",
          "insert into customers values (3, 'Cy Diaz', 'Porto')",
          "insert into orders values (10, 1, '2024-03-01 10:15:00', 250.00)",
          "insert into orders values (11, 2, '2024-03-02 09:00:00', 80.50)",
          "insert into orders values (12, 3, '2024-03-05 16:30:00', 120.00)"})
        c.ExecSQL(QString::fromLatin1(sql));
}
} // namespace

// Saves a picture of every window into the folder named by BW_SCREENSHOT_DIR (scripts/screenshots);
// skipped when it is not set.
TEST(ScreenshotTest, SavesEveryWindow) {
    const QString folder = qEnvironmentVariable("BW_SCREENSHOT_DIR");
    // An unset or empty variable skips the whole test, so ordinary runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "BW_SCREENSHOT_DIR is not set";
    // mkpath also creates missing parent folders. Its result is not checked, so a folder that
    // cannot be made shows up later as failed saves.
    QDir().mkpath(folder);
    RegisterWindowClassesForTests();
    TUiRecorder ui;
    TTempFolder files;
    // The arguments are set before Instance() so the singleton is built from them.
    TApp::SetArguments({}, QStringLiteral("/opt/bin/brindlewick"));
    TBrindlewick& app = TBrindlewick::Instance();
    // The type is replaced before any connection property is set, so the settings below go onto
    // the database objects in place after the replacement.
    app.ReplaceDatabase(TDBConvertApp::TDBSide::Source, QStringLiteral("Sqlite"));
    app.ReplaceDatabase(TDBConvertApp::TDBSide::Target, QStringLiteral("Sqlite"));
    app.SourceDB()->Connection()->Database = files.File(QStringLiteral("demo-source.db"));
    app.SourceDB()->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    app.TargetDB()->Connection()->Database = files.File(QStringLiteral("demo-target.db"));
    app.SourceDB()->Connection()->Connect();
    app.TargetDB()->Connection()->Connect();
    // Fill needs the source already connected; the target gets a table of its own so its tree has
    // an entry to show.
    Fill(*app.SourceDB()->Connection());
    app.TargetDB()->Connection()->ExecSQL(QStringLiteral("create table order_summary (order_id integer, total decimal(12,2))"));
    {
        // This scope ends the windows and the dialog's creator before the logons are disconnected
        // below.
        auto form = std::make_unique<TMainForm>(app);
        // The connections are already open, so logon on show is turned off and the form is told
        // directly that it is logged on.
        form->AutoLogonOnShow = false;
        form->resize(1100, 700);
        form->LoggedOnNow();
        TSqlForm* editor = form->QuerySource();
        editor->SetSqlText(QStringLiteral("select o.order_id, c.name, c.city, o.ordered_at, o.total\n"
                                          "from orders o join customers c on c.customer_id = o.customer_id\norder by o.order_id"));
        editor->Run();
        // Run returns before the query ends; waiting keeps the grab from showing an empty grid,
        // and a timeout ends the test.
        ASSERT_TRUE(WaitFor([editor] { return !editor->Running(); }));
        Save(form.get(), folder, QStringLiteral("main-window.png"));
        // The second database page is shown for one picture, then the first page is restored.
        form->findChild<QTabWidget*>(QStringLiteral("pgDBs"))->setCurrentIndex(1);
        Save(form.get(), folder, QStringLiteral("main-window-target-tree.png"));
        form->findChild<QTabWidget*>(QStringLiteral("pgDBs"))->setCurrentIndex(0);

        auto* sql = new TSqlForm();
        sql->SetLogon(app.SourceDB()->Logon());
        sql->resize(800, 500);
        // An update, a GO batch break, then a select on a missing table, so the picture shows the
        // messages of a partly failed run.
        sql->SetSqlText(QStringLiteral("update orders set total = total * 1.1 where total < 100;\nGO\nselect * from nowhere;"));
        sql->Run();
        ASSERT_TRUE(WaitFor([sql] { return !sql->Running(); }));
        Save(sql, folder, QStringLiteral("sql-editor-messages.png"));
        // Two queries around an update give the window more than one result to show.
        sql->SetSqlText(QStringLiteral("select name, city from customers order by name;\n"
                                       "update orders set total = total where total > 100;\n"
                                       "select order_id, total from orders;"));
        sql->Run();
        ASSERT_TRUE(WaitFor([sql] { return !sql->Running(); }));
        Save(sql, folder, QStringLiteral("sql-editor-results.png"));
        delete sql;

        TViewDataForm data;
        data.UseDatabase(app.SourceDB());
        data.OpenData(QStringLiteral("select * from customers"));
        Save(&data, folder, QStringLiteral("data-view.png"));
        data.hide();

        TDBInfoDlg information(app.SourceDatabaseInfo(), app.TargetDatabaseInfo());
        Save(&information, folder, QStringLiteral("database-information.png"));
        information.hide();
        // The start dialog is built with all three arguments null.
        TStartTaskDlg start(nullptr, nullptr, nullptr);
        Save(&start, folder, QStringLiteral("start-dialog.png"));
        start.hide();
        TLogForm log;
        Save(&log, folder, QStringLiteral("log.png"));
        log.hide();

        // The dialog holds a plain pointer to this creator, which is why it is cleared before the
        // scope ends.
        std::unique_ptr<TTableCreator> creator = TTableCreator::ForDBType(QStringLiteral("Sqlite"));
        TCreateTableDlg create;
        create.SetCreator(creator.get());
        create.SetDictionary(app.SourceDB()->Dictionary());
        const std::unique_ptr<TTableInfo> info = app.SourceDB()->Dictionary()->GetTableInfo(QString(), QStringLiteral("orders"));
        // The copy's name makes the generated statement create orders_copy rather than the
        // existing table.
        info->TableName = QStringLiteral("orders_copy");
        create.FillFromTableInfo(*info);
        Save(&create, folder, QStringLiteral("create-table.png"));
        create.ViewSql();
        Save(&create, folder, QStringLiteral("create-table-sql.png"));
        TTableCreateExecuteForm execute;
        // The execute form receives the statement text from the dialog's SQL editor child, which
        // is filled after ViewSql.
        execute.SetSql(create.findChild<TSqlEdit*>(QStringLiteral("synSql"))->text());
        Save(&execute, folder, QStringLiteral("create-table-execute.png"));
        execute.hide();
        create.hide();
        // The same window showing a table's structure only.
        create.ViewForm();
        create.SetReadOnly(true);
        // The returned table info lives only until the end of this statement.
        create.FillFromTableInfo(*app.SourceDB()->Dictionary()->GetTableInfo(QString(), QStringLiteral("orders")));
        Save(&create, folder, QStringLiteral("view-table-struct.png"));
        create.hide();
        create.SetCreator(nullptr);
        // Locals are destroyed in reverse order, so without this reset the main form would outlive
        // the other windows of the scope.
        form.reset();
    }
    app.SourceDB()->Logon()->Disconnect();
    app.TargetDB()->Logon()->Disconnect();
    {
        // Each side pairs a getter for its current database object with a callback that replaces
        // it by type, capturing the application by reference.
        TLogonSide source{[&app] { return app.SourceDB(); }, [&app](const QString& type) {
                              app.ReplaceDatabase(TDBConvertApp::TDBSide::Source, type);
                          }};
        TLogonSide target{[&app] { return app.TargetDB(); }, [&app](const QString& type) {
                              app.ReplaceDatabase(TDBConvertApp::TDBSide::Target, type);
                          }};
        TDBToDBLogonForm logon(source, target);
        // The boolean selects the side; the second picture sets the other side to SQLite and shows
        // that form's second tab.
        logon.ChooseDBType(true, QStringLiteral("SQL Server"));
        Save(&logon, folder, QStringLiteral("logon-sqlserver.png"));
        logon.ChooseDBType(false, QStringLiteral("SQLite"));
        logon.findChild<QTabWidget*>(QStringLiteral("pgcDB"))->setCurrentIndex(1);
        Save(&logon, folder, QStringLiteral("logon-sqlite.png"));
    }
    // Freeing the singleton and clearing the arguments lets later tests build a fresh application.
    TApp::FreeInstance();
    TApp::SetArguments({});
}
