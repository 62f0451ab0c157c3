// Opens every page of every copy wizard chain over the demo databases and saves a PNG of each into
// the folder given as the first argument, so that a person can look at the windows as they are.
// Runs on the offscreen platform with a private home folder: nothing of the user's is read or
// written. Started by scripts/screenshots.

#include "app/UStartup.h"
#include "automation/USqlFileRunner.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "log/ULog.h"
#include "platform/URegistry.h"
#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"
#include "session/UConvertGlobalStore.h"
#include "session/UConvertSession.h"
#include "session/UDBConvertGlobalStore.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/URowfarerSessionObjectFactory.h"
#include "session/USessionManager.h"
#include "session/USessionSaver.h"
#include "wizard/UConvertDlg.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UDataGridDlg.h"
#include "wizard/UFieldsMapper.h"
#include "wizard/UMapFieldsDlg.h"
#include "wizard/UNToNItemMapController.h"
#include "wizard/USessionSaveDlg.h"
#include "wizard/UWizardDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {
// Absolute output folder, set in main before any picture is taken.
QString gOut;
// Counts only the pictures that were saved; main prints it at the end.
int gShots = 0;

// Three rounds give events that are posted while others are handled a chance to run before a
// window is grabbed.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A failed save is reported on stderr and not counted; the run goes on.
void Shot(QWidget* window, const QString& name) {
    Settle();
    const QString file = QDir(gOut).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(file))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    else
        ++gShots;
}

// Looks up a child by object name; the result is null when no child has that name.
template <class T>
T* Find(QWidget* page, const char* name) {
    return page->findChild<T*>(QLatin1String(name));
}

// Does nothing when the page has no such button. The mouse click makes the button emit its signals
// as a user's click would.
void Click(QWidget* page, const char* name) {
    if (auto* button = Find<QAbstractButton>(page, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// findText gives -1 for a missing entry, and setCurrentIndex(-1) then leaves the list with no
// selection.
void Choose(QWidget* page, const char* name, const QString& text) {
    if (auto* list = Find<QComboBox>(page, name))
        list->setCurrentIndex(list->findText(text));
}

// ForceCreateDatabase lets the connection create the file when it does not exist, and the
// connection is opened before the factory is returned.
std::unique_ptr<TDBObjectFactory> OpenSqlite(const QString& file) {
    auto db = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
    db->Connection()->Database = file;
    db->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    db->Connection()->Connect();
    return db;
}

// Walks a fresh wizard of `kind`: `prepare` sets up each page by its step index before its picture.
void Walk(TRowfarerSessionObjectFactory& factory, const QString& kind, const QString& prefix,
          const std::function<void(TConvertWizard&, int step)>& prepare) {
    // The wizard is built from the convert type name, and its list of pages is read once after
    // Start.
    std::unique_ptr<TConvertWizard> wizard =
        TConvertWizard::Create(TConvertTypeOptions::FromConvertType(kind), &factory);
    wizard->Start();
    const std::vector<TWizardDlg*> pages = wizard->Pages();
    for (size_t step = 0; step < pages.size(); ++step) {
        TWizardDlg* page = wizard->CurrentPage();
        // When Next did not open the expected page, this walk stops and the remaining pages get no
        // picture.
        if (page != pages[step]) {
            std::fprintf(stderr, "%s: page %zu did not open\n", qPrintable(kind), step + 1);
            return;
        }
        prepare(*wizard, int(step));
        // File names are prefix, 1-based step and page object name, for example "1-table-1-"
        // followed by the first page's name.
        Shot(page, QStringLiteral("%1-%2-%3").arg(prefix).arg(step + 1).arg(page->objectName()));
        // The last page is not left, so the caller's prepare for that step sees the wizard as it
        // stands.
        if (step + 1 < pages.size())
            Click(page, "btnNext");
    }
    wizard->CloseAll();
}
} // namespace

int main(int argc, char** argv) {
    // Offscreen only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    // Made absolute so that picture paths do not depend on the working directory.
    gOut = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(gOut);

    // The temporary home and everything in it are removed when main returns.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("AppData"));
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("Registry"));
    // Both scopes redirect the special folders and the registry into the temporary home while main
    // runs.
    TSpecialFoldersScope folders(home.filePath(QStringLiteral("AppData")),
                                 home.filePath(QStringLiteral("Documents")));
    TRegistryRootScope registry(home.filePath(QStringLiteral("Registry")));
    // Paired with StopUnits at the end of main.
    StartUnits();
    QStringList messages;
    // The first two handlers collect texts to print at the end; the next two answer false to every
    // question.
    TUserPromptScope prompt({[&](const QString& text) { messages << text; },
                             [&](const QString& text) { messages << text; },
                             [](const QString&) { return false; }, [](const QString&) { return false; }, nullptr});
    // The save dialog request is answered with a default result, so no dialog window opens from
    // the session saver.
    TSessionSaveDialogScope saveDialog(
        [](const TSessionSaver::TDialogRequest&) { return TSessionSaver::TDialogResult(); });
    // Showing data from a wizard page opens nothing; the handler is cleared again after the demo
    // block.
    TDataGridDlg::SetShowDataHandler([](TDBObjectFactory*, const QString&, QWidget*) {});

    {
        // The demo databases, with two tables of one shape for the wizard of similar tables.
        const QString examples = QStringLiteral(BW_SOURCE_DIR "/examples/");
        std::unique_ptr<TDBObjectFactory> source =
            OpenSqlite(home.filePath(QStringLiteral("demo-source.db")));
        std::unique_ptr<TDBObjectFactory> target =
            OpenSqlite(home.filePath(QStringLiteral("demo-target.db")));
        TLogger& log = TLog::GetLogger(QStringLiteral("screenshots"));
        TSqlFileRunner::Run(log, source.get(), examples + QStringLiteral("demo-source.sql"));
        TSqlFileRunner::Run(log, target.get(), examples + QStringLiteral("demo-target.sql"));
        // Two tables of one shape for the similar-tables wizard. For 2023 and i = 1 the insert
        // gives ('Region 1', '01/03/2023', 11.5), since %2 appears twice in "%2%2.5".
        for (const char* year : {"2023", "2024"}) {
            source->Connection()->ExecSQL(
                QStringLiteral(
                    "create table sales_%1 (region varchar(20), sold_on varchar(20), amount decimal(10,2))")
                    .arg(QLatin1String(year)));
            for (int i = 1; i <= 4; ++i)
                source->Connection()->ExecSQL(
                    QStringLiteral("insert into sales_%1 values ('Region %2', '0%2/03/%1', %2%2.5)")
                        .arg(QLatin1String(year))
                        .arg(i));
        }
        // The target's sold_on is a date while the sources hold text.
        target->Connection()->ExecSQL(
            QStringLiteral("create table sales (region varchar(20), sold_on date, amount decimal(10,2))"));
        TDBConvertObjectFactory sourceConvert;
        sourceConvert.SetConnection(source->Connection());
        TDBConvertObjectFactory targetConvert;
        targetConvert.SetConnection(target->Connection());
        // The global stores point at objects local to this block, and they are reset to null below
        // before those objects are destroyed.
        UDBGlobalStore::SourceDB = source.get();
        UDBGlobalStore::TargetDB = target.get();
        UDBConvertGlobalStore::SourceConvertFactory = &sourceConvert;
        UDBConvertGlobalStore::TargetConvertFactory = &targetConvert;
        TRowfarerSessionObjectFactory factory;
        UConvertGlobalStore::SessionObjectFactory = &factory;

        Walk(factory, QStringLiteral("TableToTable"), QStringLiteral("1-table"),
             [](TConvertWizard& wizard, int step) {
                 QWidget* page = wizard.CurrentPage();
                 // The cbbSourceTable list gets "customers".
                 if (step == 0)
                     Choose(page, "cbbSourceTable", QStringLiteral("customers"));
                 if (step == 1) {
                     // Upsert on order_id; the first two source rows are checked and renamed
                     // order_id and customer, and every other row is unchecked.
                     Choose(page, "cbbDestTable", QStringLiteral("order_summary"));
                     Choose(page, "cbbLoadType", QStringLiteral("Upsert"));
                     Choose(page, "cbbUpdateKey", QStringLiteral("order_id"));
                     // The customers' columns that the summary table has: id as its key, name.
                     auto* fields = Find<QTableWidget>(page, "grdFields");
                     for (int r = 0; r < fields->rowCount(); ++r)
                         fields->item(r, 0)->setCheckState(r < 2 ? Qt::Checked : Qt::Unchecked);
                     fields->item(0, 2)->setText(QStringLiteral("order_id"));
                     fields->item(1, 2)->setText(QStringLiteral("customer"));
                 }
             });
        Walk(factory, QStringLiteral("QueryToTable"), QStringLiteral("2-query"),
             [](TConvertWizard& wizard, int step) {
                 QWidget* page = wizard.CurrentPage();
                 // The SQL is set and then the fields button clicked so that the next page has the
                 // query's columns.
                 if (step == 0) {
                     Find<QPlainTextEdit>(page, "edtSql")
                         ->setPlainText(
                             QStringLiteral("select o.id, c.name, o.amount, o.ordered_on, o.shipped_on\n"
                                            "from orders o join customers c on c.id = o.customer_id\n"
                                            "order by o.id"));
                     Click(page, "btnGetFields");
                 }
                 if (step == 1)
                     Choose(page, "cbbDestTable", QStringLiteral("order_summary"));
                 if (step == 2)
                     Find<QSpinBox>(page, "edtErrorsToAllow")->setValue(10);
             });
        Walk(factory, QStringLiteral("TableSetToTable"), QStringLiteral("3-similar"),
             [](TConvertWizard& wizard, int step) {
                 QWidget* page = wizard.CurrentPage();
                 if (step == 0) {
                     // Only the rows whose name in column 1 starts with "sales" are checked.
                     auto* tables = Find<QTableWidget>(page, "grdTableList");
                     for (int r = 0; r < tables->rowCount(); ++r)
                         tables->item(r, 0)->setCheckState(
                             tables->item(r, 1)->text().startsWith(QStringLiteral("sales")) ? Qt::Checked
                                                                                            : Qt::Unchecked);
                 }
                 if (step == 1)
                     Choose(page, "cbbDestTable", QStringLiteral("sales"));
                 // The third page copies a part of the rows instead of all of them.
                 if (step == 2)
                     Choose(page, "cbbConvertRows", QStringLiteral("Part"));
             });
        Walk(factory, QStringLiteral("TableSetToTableSet"), QStringLiteral("4-tables"),
             [](TConvertWizard& wizard, int step) {
                 QWidget* page = wizard.CurrentPage();
                 // The sales tables are unchecked, so the demo tables are copied without them.
                 if (step == 0) {
                     auto* tables = Find<QTableWidget>(page, "grdTableList");
                     for (int r = 0; r < tables->rowCount(); ++r)
                         if (tables->item(r, 1)->text().startsWith(QStringLiteral("sales")))
                             tables->item(r, 0)->setCheckState(Qt::Unchecked);
                 }
                 // Two tables in parallel on the fourth page.
                 if (step == 3)
                     Find<QSpinBox>(page, "edtParallel")->setValue(2);
                 if (step == 4) {
                     // The dialogs of the run page and of the map page, over the session just run.
                     // As in the windowed program, where the main window's batch-file dialog follows.
                     TSessionManager::SetBatchFileDialogRunner([](TLogonBatchFileCreator*, const QString&) {});
                     TSessionSaveDlg save;
                     TSessionSaver::TDialogRequest request;
                     request.Label = TSessionSaver::DialogLabel(wizard.Session());
                     request.FileName = QStringLiteral("demo tables");
                     save.Setup(request);
                     save.show();
                     Shot(&save, QStringLiteral("5-dialog-SessionSaveDlg"));
                     // Pair 1 is selected, and the mapper is given that pair's source and
                     // destination items and its column options before Prepare builds the field
                     // map dialog.
                     auto* map = dynamic_cast<TNToNItemMapController*>(wizard.Configuration().ItemMap());
                     TFieldsMapper* mapper = map->FieldsColumn()->Mapper();
                     map->SelectPair(1);
                     mapper->SourceItem = map->SourceSet()->Item();
                     mapper->DestItem = map->DestSet()->Item();
                     mapper->FieldsMaps = map->FieldsColumn()->ColumnOptions();
                     mapper->Prepare(map->MapView()->SourceName(1));
                     mapper->Dialog()->show();
                     Shot(mapper->Dialog(), QStringLiteral("5-dialog-MapFieldsDlg"));
                     mapper->Dialog()->hide();
                     TDataGridDlg grid;
                     // The grid shows the target's orders table after the run.
                     grid.Open(UDBGlobalStore::TargetDB, QStringLiteral("select * from orders"));
                     grid.show();
                     Shot(&grid, QStringLiteral("5-dialog-DataGridDlg"));
                     // The map page after the run, with each table's outcome and rows.
                     Shot(wizard.MapPage(), QStringLiteral("4-tables-6-ItemMapDlg-after-run"));
                 }
             });

        // Reset before the factories and connections go out of scope at the end of this block.
        UConvertGlobalStore::SessionObjectFactory = nullptr;
        UDBGlobalStore::SourceDB = nullptr;
        UDBGlobalStore::TargetDB = nullptr;
        UDBConvertGlobalStore::SourceConvertFactory = nullptr;
        UDBConvertGlobalStore::TargetConvertFactory = nullptr;
    }
    TDataGridDlg::SetShowDataHandler({});
    // The prompt texts collected during the run are printed to stderr.
    for (const QString& message : messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    // Reports how many pictures were saved and where.
    std::printf("%d pictures in %s\n", gShots, qPrintable(gOut));
    StopUnits();
    return 0;
}
