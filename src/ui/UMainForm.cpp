#include "ui/UMainForm.h"

#include "app/UApp.h"
#include "app/UAppSettings.h"
#include "app/UDBConvertApp.h"
#include "automation/ULogonBatchFileCreator.h"
#include "core/UAppConstants.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "platform/URegistry.h"
#include "platform/URttiUtil.h"
#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"
#include "session/URowfarerSessionObjectFactory.h"
#include "ui/UConvertWizardLauncher.h"
#include "ui/UDBInfoDlg.h"
#include "ui/UDBObjectView.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/ULogForm.h"
#include "ui/UMDIFormManager.h"
#include "ui/USqlForm.h"
#include "ui/UStartTaskDlg.h"
#include "ui/UTaskListLauncher.h"
#include "ui/UUiDialogs.h"
#include "ui_UMainForm.h"
#include "wizard/UHelp.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
const QString kSqlFileFilter = QStringLiteral("Sql File (*.sql)|*.sql");

// The filters of the main window's open-session dialogs, which name the kinds in this window's own
// words; the kinds and their extensions are the session factory's.
struct TSessionFilter {
    const char* ConvertType;
    const char* Filter;
};
const TSessionFilter kSessionFilters[] = {
    {"TableToTable", "Import Table Session File (*.uld)|*.uld"},
    {"QueryToTable", "Import Qeury Session File (*.ulq)|*.ulq"},
    {"TableSetToTableSet", "Batch Import Tables Session File (*.ula)|*.ula"},
    {"TableSetToTable", "Import Similar Tables Session File (*.uls)|*.uls"},
};

QString FilterOf(const QString& convertType) {
    for (const TSessionFilter& filter : kSessionFilters)
        if (convertType == QLatin1String(filter.ConvertType))
            return QLatin1String(filter.Filter);
    return {};
}

void OpenWithSystem(const QString& file) {
    if (!QFileInfo::exists(file)) {
        TUserPrompt::ShowMessage(QStringLiteral("The file ") + QDir::toNativeSeparators(file) +
                                 QStringLiteral(" does not exist."));
        return;
    }
    if (!TSystemOpener::Open(QUrl::fromLocalFile(file)))
        TUserPrompt::ShowMessage(QStringLiteral("No program to open ") + QDir::toNativeSeparators(file) +
                                 QStringLiteral(" was found on this desktop."));
}
} // namespace

TMainForm::TMainForm(TDBConvertApp& app, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TMainForm), FApp(app), FSourceFacade([&app] { return app.SourceDB(); }),
      FTargetFacade([&app] { return app.TargetDB(); }) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::MainWindow);
    setWindowTitle(QStringLiteral("Brindlewick"));
    ui->actAbout->setText(QStringLiteral("About Brindlewick"));
    ui->splMain->setSizes({233, 952 - 233});
    ui->splMain->setStretchFactor(1, 1);
    QStyle* s = style();
    ui->actLogon->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
    ui->actLogoff->setIcon(s->standardIcon(QStyle::SP_DialogNoButton));
    ui->actWizardButton->setIcon(s->standardIcon(QStyle::SP_ArrowRight));
    ui->actQueryButton->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->actSessionButton->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    ui->actTaskListButton->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    ui->actLogon->setToolTip(QStringLiteral("Logon"));
    ui->actLogoff->setToolTip(QStringLiteral("Logoff"));

    const QList<QAction*> wizards = {ui->actWizardTable, ui->actWizardQuery, ui->actWizardAllTables,
                                     ui->actWizardSimilarTables};
    const QList<QAction*> sessions = {ui->actOpenTableSession, ui->actOpenQuerySession, ui->actOpenAllTableSession,
                                      ui->actOpenSimilarTableSession};
    FWizardMenu = MakeDropDown(ui->actWizardButton, "btnWizard", wizards);
    FQueryMenu = MakeDropDown(ui->actQueryButton, "btnQuery", {ui->actQuerySource, ui->actQueryTarget});
    FSessionMenu = MakeDropDown(ui->actSessionButton, "btnSession", sessions);
    if (auto* button = qobject_cast<QToolButton*>(ui->tlbMain->widgetForAction(ui->actTaskListButton)))
        button->setObjectName(QStringLiteral("btnTaskList"));
    if (auto* button = qobject_cast<QToolButton*>(ui->tlbMain->widgetForAction(ui->actLogon)))
        button->setObjectName(QStringLiteral("btnLogon"));
    if (auto* button = qobject_cast<QToolButton*>(ui->tlbMain->widgetForAction(ui->actLogoff)))
        button->setObjectName(QStringLiteral("btnLogoff"));
    FWizardMenu->setObjectName(QStringLiteral("pmWizard"));
    FQueryMenu->setObjectName(QStringLiteral("pmQuery"));
    FSessionMenu->setObjectName(QStringLiteral("pmSession"));

    FSourceTreeMenu = new QMenu(this);
    FSourceTreeMenu->setObjectName(QStringLiteral("pmSourceDBTree"));
    FSourceTreeMenu->addActions(wizards);
    FTargetTreeMenu = new QMenu(this);
    FTargetTreeMenu->setObjectName(QStringLiteral("pmTargetDBTree"));
    FTargetTreeMenu->addActions(wizards);

    FChildren = std::make_unique<TMDIFormManager>(ui->mdiChild);
    FSourceTree = std::make_unique<TDBObjectView>();
    FSourceTree->SetControls(ui->tvSourceDB, ui->lblSourceSchema, ui->cbbSourceSchema, FSourceTreeMenu);
    FSourceTree->OnViewTableData = [this] { ui->actSourceViewTableData->trigger(); };
    FTargetTree = std::make_unique<TDBObjectView>();
    FTargetTree->SetControls(ui->tvTargetDB, ui->lblTargetSchema, ui->cbbTargetSchema, FTargetTreeMenu);
    FTargetTree->OnViewTableData = [this] { ui->actTargetViewTableData->trigger(); };
    THelp::SetTopic(ui->tvSourceDB, THelp::ObjectTree, false);
    THelp::SetTopic(ui->tvTargetDB, THelp::ObjectTree, false);

    connect(ui->actLogon, &QAction::triggered, this, &TMainForm::Logon);
    connect(ui->actLogoff, &QAction::triggered, this, &TMainForm::Logoff);
    connect(ui->actQuerySource, &QAction::triggered, this, &TMainForm::QuerySource);
    connect(ui->actQueryTarget, &QAction::triggered, this, &TMainForm::QueryTarget);
    connect(ui->actOpenSourceSql, &QAction::triggered, this, [this] { OpenSqlFile(true); });
    connect(ui->actOpenTargetSql, &QAction::triggered, this, [this] { OpenSqlFile(false); });
    connect(ui->actSourceViewTableData, &QAction::triggered, this, [this] { ViewTableData(true); });
    connect(ui->actTargetViewTableData, &QAction::triggered, this, [this] { ViewTableData(false); });
    for (int i = 0; i < 4; ++i) {
        const QString type = TRowfarerSessionObjectFactory::SessionKinds().at(i).ConvertType;
        connect(wizards.at(i), &QAction::triggered, this, [this, type] { RunWizard(type); });
        connect(sessions.at(i), &QAction::triggered, this, [this, type] { OpenSession(type); });
    }
    connect(ui->actCreateBatchFile, &QAction::triggered, this, &TMainForm::CreateBatchFile);
    connect(ui->actExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actTaskListButton, &QAction::triggered, this, &TMainForm::ShowStartDialog);
    connect(ui->actDatabaseInfo, &QAction::triggered, this, &TMainForm::ShowDatabaseInfo);
    connect(ui->actScheduledTasks, &QAction::triggered, this, [this] { TTaskListLauncher::Run(QString(), this); });
    // The page of the child window in front (an SQL editor), else the main window's.
    connect(ui->actContent, &QAction::triggered, this, [this] { THelp::Show(THelp::CurrentTopic(this)); });
    connect(ui->actShowLog, &QAction::triggered, this, [this] {
        TLogForm log(this);
        log.exec();
    });
    connect(ui->actOpenExceptionFile, &QAction::triggered, this, [this] {
        OpenWithSystem(TSpecialFolders::DataFolder(UAppConstants::ProductName) + QStringLiteral("exception.log"));
    });
    connect(ui->actAbout, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("About Brindlewick"),
                           QStringLiteral("<b>Brindlewick</b> ") + QStringLiteral(BW_VERSION) +
                               QStringLiteral("<p>Copies data between SQL Server and SQLite databases.</p>"));
    });
    QMdiArea* area = ui->mdiChild;
    connect(ui->actArrange, &QAction::triggered, area, &QMdiArea::tileSubWindows);
    connect(ui->actCascade, &QAction::triggered, area, [area] {
        // Each window as large as the area allows, each a title bar lower and further right than the one
        // before, so that every title stays in view.
        const QList<QMdiSubWindow*> subs = area->subWindowList();
        if (subs.isEmpty())
            return;
        const int step = area->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6;
        const QSize room = area->viewport()->size();
        const int count = int(subs.size());
        const int width = std::max(room.width() - step * (count - 1), room.width() * 2 / 3);
        const int height = std::max(room.height() - step * (count - 1), room.height() * 2 / 3);
        const int steps = std::max(1, std::min(room.width() - width, room.height() - height) / step + 1);
        for (int i = 0; i < count; ++i) {
            subs.at(i)->showNormal();
            const int offset = (i % steps) * step;
            subs.at(i)->setGeometry(offset, offset, width, height);
            subs.at(i)->raise();
        }
        area->setActiveSubWindow(subs.last());
    });
    connect(ui->actCloseChild, &QAction::triggered, area, &QMdiArea::closeActiveSubWindow);
    connect(ui->actMinimizeAll, &QAction::triggered, area, [area] {
        for (QMdiSubWindow* sub : area->subWindowList())
            sub->showMinimized();
    });
    connect(ui->actTileHorizontally, &QAction::triggered, area, [area] {
        // One window above the other, each the whole width.
        const QList<QMdiSubWindow*> subs = area->subWindowList();
        if (subs.isEmpty())
            return;
        const int height = area->viewport()->height() / int(subs.size());
        for (int i = 0; i < subs.size(); ++i) {
            subs.at(i)->showNormal();
            subs.at(i)->setGeometry(0, i * height, area->viewport()->width(), height);
        }
    });
    connect(ui->actTileVertically, &QAction::triggered, area, [area] {
        const QList<QMdiSubWindow*> subs = area->subWindowList();
        if (subs.isEmpty())
            return;
        const int width = area->viewport()->width() / int(subs.size());
        for (int i = 0; i < subs.size(); ++i) {
            subs.at(i)->showNormal();
            subs.at(i)->setGeometry(i * width, 0, width, area->viewport()->height());
        }
    });
    connect(area, &QMdiArea::subWindowActivated, this, [this] { UpdateWindowActions(); });
    SetLoggedOn(false);
    setWindowTitle(QStringLiteral("Brindlewick"));
    UpdateWindowActions();
}

TMainForm::~TMainForm() {
    FChildren->CloseAll();
    // The trees' catalogues belong to the database objects; nothing of them is used after this.
}

QMenu* TMainForm::MakeDropDown(QAction* buttonAction, const char* objectName, const QList<QAction*>& actions) {
    auto* menu = new QMenu(this);
    menu->addActions(actions);
    if (auto* button = qobject_cast<QToolButton*>(ui->tlbMain->widgetForAction(buttonAction))) {
        button->setObjectName(QLatin1String(objectName));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    return menu;
}

QAction* TMainForm::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

QString TMainForm::LoggedOnCaption(const QString& sourceProvider, const QString& sourceLogon,
                                   const QString& targetProvider, const QString& targetLogon) {
    return QStringLiteral("Brindlewick -- Source ") + sourceProvider + QStringLiteral(": ") + sourceLogon +
           QStringLiteral("  Target ") + targetProvider + QStringLiteral(": ") + targetLogon;
}

void TMainForm::SetLoggedOn(bool loggedOn) {
    FLoggedOn = loggedOn;
    ui->actLogon->setEnabled(!loggedOn);
    for (QAction* action :
         {ui->actLogoff, ui->actOpenTableSession, ui->actOpenQuerySession, ui->actOpenAllTableSession,
          ui->actOpenSimilarTableSession, ui->actQuerySource, ui->actQueryTarget, ui->actOpenSourceSql,
          ui->actOpenTargetSql, ui->actWizardTable, ui->actWizardQuery, ui->actWizardAllTables,
          ui->actWizardSimilarTables, ui->actCreateBatchFile, ui->actWizardButton, ui->actSessionButton,
          ui->actTaskListButton, ui->actQueryButton, ui->actSourceViewTableData, ui->actTargetViewTableData})
        action->setEnabled(loggedOn);
    ui->mnuOpenSession->setEnabled(loggedOn);
    ui->mnuOpenSession->menuAction()->setEnabled(loggedOn);
}

void TMainForm::UpdateWindowActions() {
    const bool children = !ui->mdiChild->subWindowList().isEmpty();
    for (QAction* action : {ui->actArrange, ui->actCascade, ui->actCloseChild, ui->actMinimizeAll,
                            ui->actTileHorizontally, ui->actTileVertically})
        action->setEnabled(children);
}

void TMainForm::Logon() {
    TLogonSide source{[this] { return FApp.SourceDB(); },
                      [this](const QString& type) { FApp.ReplaceDatabase(TDBConvertApp::TDBSide::Source, type); }};
    TLogonSide target{[this] { return FApp.TargetDB(); },
                      [this](const QString& type) { FApp.ReplaceDatabase(TDBConvertApp::TDBSide::Target, type); }};
    TDBToDBLogonForm dialog(source, target, this);
    if (dialog.ShowAndCheck())
        LoggedOnNow();
}

void TMainForm::LoggedOnNow() {
    SetLoggedOn(true);
    FSourceTree->BindDatabase(FApp.SourceDB());
    FTargetTree->BindDatabase(FApp.TargetDB());
    setWindowTitle(LoggedOnCaption(FSourceFacade.ProviderName(), FSourceFacade.LogonDescription(),
                                   FTargetFacade.ProviderName(), FTargetFacade.LogonDescription()));
}

bool TMainForm::ConfirmChildrenClose() {
    QList<TSqlForm*> asked;
    const QList<QWidget*> children = FChildren->Children();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto* form = qobject_cast<TSqlForm*>(children.at(i));
        if (!form)
            continue;
        asked << form;
        if (!form->ConfirmClose()) {
            for (TSqlForm* each : asked)
                each->ResetCloseConfirmation();
            return false;
        }
    }
    return true;
}

void TMainForm::Logoff() {
    // The editors' unsaved work is settled first: Cancel keeps the logon and every window.
    if (!ConfirmChildrenClose())
        return;
    // Only when the source reports its connection closed is the target logged off; only when both are
    // closed does the window change.
    if (!FSourceFacade.Logoff() || !FTargetFacade.Logoff()) {
        for (QWidget* child : FChildren->Children())
            if (auto* form = qobject_cast<TSqlForm*>(child))
                form->ResetCloseConfirmation();
        return;
    }
    SetLoggedOn(false);
    FSourceTree->ClearTree();
    FTargetTree->ClearTree();
    setWindowTitle(QStringLiteral("Brindlewick -- Not Logged On"));
    FChildren->CloseAll();
    UpdateWindowActions();
}

TSqlForm* TMainForm::NewSqlEditor(bool source, const QString& caption) {
    TDBObjectFactory* db = source ? FApp.SourceDB() : FApp.TargetDB();
    QWidget* child = FChildren->AddChild(
        [db] {
            auto* form = new TSqlForm();
            form->SetLogon(db ? db->Logon() : nullptr);
            return form;
        },
        caption);
    UpdateWindowActions();
    auto* form = qobject_cast<TSqlForm*>(child);
    if (form) {
        // A statement that made or dropped a table shows in the tree of its database at once.
        TDBObjectView* tree = source ? FSourceTree.get() : FTargetTree.get();
        connect(form, &TSqlForm::RunFinished, this, [form, tree] {
            if (TSqlForm::ChangesObjects(form->LastRunSql()))
                tree->RefreshTree();
        });
    }
    return form;
}

TSqlForm* TMainForm::QuerySource() {
    return NewSqlEditor(true, QStringLiteral("Source ") + FSourceFacade.ProviderName() + QStringLiteral(":") +
                                  QStringLiteral(" Query"));
}

TSqlForm* TMainForm::QueryTarget() {
    return NewSqlEditor(false, QStringLiteral("Target ") + FTargetFacade.ProviderName() + QStringLiteral(":") +
                                   QStringLiteral(" Query"));
}

void TMainForm::OpenSqlFile(bool source) {
    const QString file = TUiDialogs::OpenFileName(this, kSqlFileFilter, QStringLiteral("sql"));
    if (file.isEmpty())
        return;
    const QString provider = source ? FSourceFacade.ProviderName() : FTargetFacade.ProviderName();
    TSqlForm* form = NewSqlEditor(source, (source ? QStringLiteral("Source ") : QStringLiteral("Target ")) + provider +
                                              QStringLiteral(":") + QStringLiteral(" ") + QFileInfo(file).fileName());
    if (form)
        form->LoadSqlFile(file);
}

void TMainForm::ViewTableData(bool source) {
    TDBObjectView* tree = source ? FSourceTree.get() : FTargetTree.get();
    const QString object = tree->GetSelectedObject();
    if (object.isEmpty()) {
        TUserPrompt::ShowMessage(source ? QStringLiteral("Please select a source table or view.")
                                        : QStringLiteral("Please select a target table or view."));
        return;
    }
    TDBObjectFactory* db = source ? FApp.SourceDB() : FApp.TargetDB();
    const QString sql = db->Dictionary()->GetSelectAllSql(tree->GetSchema(), object);
    const QString provider = source ? FSourceFacade.ProviderName() : FTargetFacade.ProviderName();
    TSqlForm* form = NewSqlEditor(source, (source ? QStringLiteral("Source ") : QStringLiteral("Target ")) + provider +
                                              QStringLiteral(":") + QStringLiteral(" ") + sql);
    if (!form)
        return;
    form->SetSqlText(sql);
    form->Run();
}

void TMainForm::RunWizard(const QString& convertType) {
    TConvertWizardLauncher::Run(convertType, QString(), this);
    // The copy may have created tables.
    FTargetTree->RefreshTree();
    raise();
    activateWindow();
}

void TMainForm::OpenSession(const QString& convertType) {
    const auto* kind = TRowfarerSessionObjectFactory::SessionKind(convertType);
    if (!kind)
        return;
    const QString file = TUiDialogs::OpenFileName(this, FilterOf(convertType), kind->Extension);
    if (!file.isEmpty())
        OpenSessionFile(convertType, file);
}

void TMainForm::OpenSessionFile(const QString& convertType, const QString& file) {
    if (!QFileInfo::exists(file)) {
        TUserPrompt::ShowMessage(QStringLiteral("session file: ") + file + QStringLiteral(" not exists."));
        try {
            TRecentFileList(TRegistryKey::ProductKey() + QLatin1Char('\\') + TStartTaskDlg::RecentKey(convertType))
                .Remove(file);
        } catch (...) {
            // A list that cannot be written keeps the name; opening it again says the same.
        }
        return;
    }
    TConvertWizardLauncher::Run(convertType, file, this);
    // The copy may have created tables.
    FTargetTree->RefreshTree();
    raise();
    activateWindow();
}

void TMainForm::ShowStartDialog() {
    TStartTaskDlg dialog([this](const QString& type) { RunWizard(type); },
                         [this](const QString& type) { OpenSession(type); },
                         [this](const QString& type, const QString& file) { OpenSessionFile(type, file); }, this);
    dialog.exec();
}

void TMainForm::ShowDatabaseInfo() {
    TDBInfoDlg dialog(FApp.SourceDatabaseInfo(), FApp.TargetDatabaseInfo(), this);
    dialog.exec();
}

void TMainForm::CreateBatchFile() {
    if (!TRttiUtil::IsRegistered(TLogonBatchFileCreator::DialogQualifiedName())) {
        TUserPrompt::ShowMessage(QStringLiteral("The batch file dialog is not part of this build."));
        return;
    }
    if (TLogonBatchFileCreator* creator = FApp.BatchFileCreator())
        creator->CreateBatchFile();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FShownOnce || !AutoLogonOnShow)
        return;
    FShownOnce = true;
    // After the window is on the screen: the logon, then the start dialog once per run.
    QTimer::singleShot(0, this, [this] {
        if (!FSourceFacade.IsConnected() || !FTargetFacade.IsConnected())
            Logon();
        if (FSourceFacade.IsConnected() && FTargetFacade.IsConnected() && TAppSettings::ShowLaunch())
            ShowStartDialog();
    });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // An editor whose person cancels the question about its unsaved work keeps the program open.
    if (!FChildren->CloseAll()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
