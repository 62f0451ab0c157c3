/*
 * Drives the main window and its logon window the way a person would, with temporary SQLite files
 * for both databases, and checks what the person then sees: the enabled actions, the caption, the
 * trees, the status texts, the messages and the child windows. SetUp gives each test a fresh
 * application and main window, with logon on show turned off so that each test decides when Logon
 * runs. TearDown destroys the window before freeing the application and clears any wizard runner a
 * test installed. A modal window is handled by a callback registered with WhenModal before the
 * call that opens it. Questions and messages go to the recorder: tests set its answers and file
 * names beforehand and read its Errors, Messages and ThreeWayQuestions afterwards.
 */
#include "UiTestSupport.h"

#include "common/BwWindowChecks.h"

#include "app/UBrindlewick.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "log/UDebugHelper.h"
#include "platform/URegistry.h"
#include "ui/UConvertWizardLauncher.h"
#include "ui/UDBLogonFormBase.h"
#include "ui/UDBObjectView.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/UDataSetModel.h"
#include "ui/UMDIFormManager.h"
#include "ui/UMainForm.h"
#include "ui/UMsSqlLogonForm.h"
#include "ui/USqlEdit.h"
#include "ui/USqlForm.h"
#include "ui/UStartTaskDlg.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// The application object with its two databases, and the main window over it.
struct MainFormTest : ::testing::Test {
    // The steps follow what each needs: the application instance must exist before the main form,
    // which takes it by reference.
    void SetUp() override {
        RegisterWindowClassesForTests();
        TApp::SetArguments({}, QStringLiteral("/opt/bin/brindlewick"));
        App = &TBrindlewick::Instance();
        Form = std::make_unique<TMainForm>(*App);
        // Off so that showing the form in a test does not start a logon; each test calls Logon
        // itself when it wants one.
        Form->AutoLogonOnShow = false;
    }
    // The form is destroyed before the application it refers to. The runner is reset so that no
    // lambda capturing a finished test's locals stays installed for the next test.
    void TearDown() override {
        Form.reset();
        TApp::FreeInstance();
        TApp::SetArguments({});
        TConvertWizardLauncher::SetRunner(nullptr);
    }

    // Drives the logon window: both sides SQLite on `source` and `target` (empty: keep what the form
    // shows), Connect on each page, then Ok.
    void LogonThroughDialog(const QString& source, const QString& target, bool pressOk = true) {
        // A source file must exist; the target's is made when it is missing.
        if (!source.isEmpty() && !QFileInfo::exists(source))
            WriteFileBytes(source, QByteArray());
        // ASSERT inside this handler leaves only the handler, not the test, so a wrong window type
        // skips the driving and the test's own checks report it.
        WhenModal([=](QWidget* modal) {
            auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
            ASSERT_NE(dialog, nullptr);
            // true is the source side and false the target side, in that order, so the source
            // connects first.
            for (const bool side : {true, false}) {
                dialog->findChild<QComboBox*>(side ? QStringLiteral("cbbSourceDBType") : QStringLiteral("cbbDestDBType"))
                    ->setCurrentText(QStringLiteral("SQLite"));
                // The cast gives both branches of the conditional the type QWidget*.
                QWidget* form = side ? static_cast<QWidget*>(dialog->SourceForm()) : dialog->TargetForm();
                ASSERT_NE(form, nullptr);
                const QString file = side ? source : target;
                // An empty name leaves the edit as the form fills it, so Connect uses the saved
                // logon; the second logon of the first test relies on this.
                if (!file.isEmpty()) {
                    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edDatabase"));
                    // Cleared first, since keyClicks adds to whatever text the edit already holds.
                    edit->clear();
                    QTest::keyClicks(edit, file);
                }
                // btnConnect is each page's own Connect button; btConnect, below, is the dialog's
                // Ok.
                QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
            }
            // With pressOk false, both sides are connected but the dialog is never accepted.
            if (pressOk)
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btConnect")), Qt::LeftButton);
            // Ok leaves the dialog open when a side fails; reject then closes it so that Logon can
            // return.
            if (dialog->isVisible())
                dialog->reject();
        });
        Form->Logon();
    }

    // Whether the main window's action with this object name is enabled.
    bool Enabled(const char* action) const { return Form->Action(QLatin1String(action))->isEnabled(); }

    // A new folder object per test holds the database, session and script files that the test
    // writes.
    TTempFolder Folder;
    // Records the errors, messages and questions the program shows, and hands back the answers and
    // file names a test set in advance.
    TUiRecorder Ui;
    TBrindlewick* App = nullptr;
    // Held here so that TearDown can destroy it before the application is freed.
    std::unique_ptr<TMainForm> Form;
};

// Actions that need both sides logged on: disabled before logon, after Logoff, and while only one
// side is connected.
const char* const kLoggedOnActions[] = {
    "actLogoff", "actOpenTableSession", "actOpenQuerySession", "actOpenAllTableSession", "actOpenSimilarTableSession",
    "actQuerySource", "actQueryTarget", "actOpenSourceSql", "actOpenTargetSql", "actWizardTable", "actWizardQuery",
    "actWizardAllTables", "actWizardSimilarTables", "actCreateBatchFile", "actWizardButton", "actSessionButton",
    "actTaskListButton", "actQueryButton"};
// Actions that stay enabled whatever the logon state.
const char* const kAlwaysActions[] = {"actExit", "actDatabaseInfo", "actScheduledTasks", "actContent", "actShowLog",
                                      "actOpenExceptionFile", "actAbout"};
} // namespace

TEST_F(MainFormTest, LogsOnToTwoSqliteFilesOffAndOnAgainWithTheSavedLogon) {
    // Before any logon the caption is the bare program name; after Logoff it gains "-- Not Logged
    // On".
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Brindlewick"));
    // Nothing logged on: only Logon, Exit, the Window and Help items, Database Information and
    // Scheduled Tasks; the Window items wait for a child window.
    EXPECT_TRUE(Enabled("actLogon"));
    for (const char* action : kLoggedOnActions)
        EXPECT_FALSE(Enabled(action)) << action;
    for (const char* action : kAlwaysActions)
        EXPECT_TRUE(Enabled(action)) << action;
    // Cascade waits for a child window, so it stays off until the first editor opens.
    EXPECT_FALSE(Enabled("actCascade"));
    // The session submenu itself is disabled, not only the actions inside it.
    EXPECT_FALSE(Form->findChild<QMenu*>(QStringLiteral("mnuOpenSession"))->isEnabled());
    const QString source = Folder.File(QStringLiteral("source.db"));
    const QString target = Folder.File(QStringLiteral("target.db"));
    // The first logon types both file names; the second, further down, types none.
    LogonThroughDialog(source, target);
    ASSERT_TRUE(Form->LoggedOn()) << Ui.Errors.join(QLatin1Char('\n')).toStdString();
    // The type is stored as "Sqlite", while the combo box and the caption say "SQLite".
    EXPECT_EQ(App->SourceDB()->DBType(), QStringLiteral("Sqlite"));
    EXPECT_EQ(Form->windowTitle(), TMainForm::LoggedOnCaption(QStringLiteral("SQLite"), source,
                                                              QStringLiteral("SQLite"), target));
    // Two spaces separate the source part of the caption from the target part.
    EXPECT_TRUE(Form->windowTitle().contains(QStringLiteral("  Target SQLite: ")));
    // The top item of the source tree is the database file's path.
    EXPECT_EQ(Form->findChild<QTreeWidget*>(QStringLiteral("tvSourceDB"))->topLevelItem(0)->text(0), source);
    for (const char* action : kLoggedOnActions)
        EXPECT_TRUE(Enabled(action)) << action;
    EXPECT_FALSE(Enabled("actLogon"));

    // An open query window lets the checks below show that Logoff also closes the child windows.
    Form->QuerySource();
    Form->Logoff();
    EXPECT_FALSE(Form->LoggedOn());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Brindlewick -- Not Logged On"));
    EXPECT_EQ(Form->Children()->Count(), 0);
    EXPECT_EQ(Form->findChild<QTreeWidget*>(QStringLiteral("tvSourceDB"))->topLevelItemCount(), 0);
    // Logoff disconnects the side, not just the window's state.
    EXPECT_FALSE(App->SourceDB()->IsConnected());

    // The saved logon fills the forms again: Connect and Ok suffice.
    LogonThroughDialog(QString(), QString());
    EXPECT_TRUE(Form->LoggedOn());
    // The target reaches the file typed in the first logon, so the saved logon was reused.
    EXPECT_EQ(App->TargetDB()->Connection()->Database, target);
}

TEST_F(MainFormTest, AFailingLogonShowsCannotConnectAndKeepsTheOtherSide) {
    const QString source = Folder.File(QStringLiteral("source.db"));
    // The folder does not exist, so the target file cannot be created and its Connect fails.
    const QString missing = Folder.File(QStringLiteral("no/such/folder/target.db"));
    WriteFileBytes(source, QByteArray());
    QString status;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
        dialog->ChooseDBType(true, QStringLiteral("SQLite"));
        dialog->ChooseDBType(false, QStringLiteral("SQLite"));
        dialog->SourceForm()->findChild<QLineEdit*>(QStringLiteral("edDatabase"))->clear();
        QTest::keyClicks(dialog->SourceForm()->findChild<QLineEdit*>(QStringLiteral("edDatabase")), source);
        QTest::mouseClick(dialog->SourceForm()->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
        dialog->TargetForm()->findChild<QLineEdit*>(QStringLiteral("edDatabase"))->clear();
        QTest::keyClicks(dialog->TargetForm()->findChild<QLineEdit*>(QStringLiteral("edDatabase")), missing);
        QTest::mouseClick(dialog->TargetForm()->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
        // Read inside the handler, while the dialog and its forms still exist.
        status = dialog->TargetForm()->StatusText();
        // Ok with a failing target leaves the dialog open, as the next check shows.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btConnect")), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    Form->Logon();
    EXPECT_EQ(status, QStringLiteral("Cannot Connect."));
    // Ok connects what the target page holds, and says again why it cannot.
    EXPECT_EQ(Ui.Errors.size(), 2);
    // The failures arrive only as errors, never as plain messages.
    EXPECT_TRUE(Ui.Messages.isEmpty());
    EXPECT_FALSE(Form->LoggedOn());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Brindlewick"));
    // The source connection made by its own Connect outlives the failed target and the rejected
    // dialog.
    EXPECT_TRUE(App->SourceDB()->IsConnected());
    // One side alone is still the logged-off state.
    EXPECT_TRUE(Enabled("actLogon"));
    for (const char* action : kLoggedOnActions)
        EXPECT_FALSE(Enabled(action)) << action;
    for (const char* action : kAlwaysActions)
        EXPECT_TRUE(Enabled(action)) << action;
}

TEST_F(MainFormTest, OkConnectsTheSidesThatAreFilledIn) {
    const QString source = Folder.File(QStringLiteral("source.db"));
    const QString target = Folder.File(QStringLiteral("target.db"));
    // Only the source file is written beforehand.
    WriteFileBytes(source, QByteArray());
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
        for (const bool side : {true, false}) {
            dialog->ChooseDBType(side, QStringLiteral("SQLite"));
            QWidget* form = side ? static_cast<QWidget*>(dialog->SourceForm()) : dialog->TargetForm();
            auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edDatabase"));
            edit->clear();
            QTest::keyClicks(edit, side ? source : target);
        }
        // No Connect pressed on either page.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btConnect")), Qt::LeftButton);
        // On success Ok has already closed the dialog; reject is only for a failure, so that Logon
        // returns.
        if (dialog->isVisible())
            dialog->reject();
    });
    Form->Logon();
    // The recorded errors are joined into the failure text, so a failed logon shows its reason.
    EXPECT_TRUE(Form->LoggedOn()) << Ui.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Ui.Messages.isEmpty()) << Ui.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainFormTest, ConnectingAgainReachesTheDatabaseTheFormShows) {
    const QString first = Folder.File(QStringLiteral("first.db"));
    const QString second = Folder.File(QStringLiteral("second.db"));
    // The third file lies under a folder that does not exist, so it cannot be opened.
    const QString missing = Folder.File(QStringLiteral("no/such/folder/third.db"));
    WriteFileBytes(first, QByteArray());
    WriteFileBytes(second, QByteArray());
    QStringList statuses;
    QStringList tables;
    // Starts true so the check fails if the handler never runs.
    bool connectedAfterFailure = true;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->ChooseDBType(true, QStringLiteral("SQLite"));
        TDBLogonFormBase* form = dialog->SourceForm();
        // Types a file name, presses the page's Connect and records the status each time.
        auto connectTo = [&](const QString& file) {
            auto* edit = form->findChild<QLineEdit*>(QStringLiteral("edDatabase"));
            edit->clear();
            QTest::keyClicks(edit, file);
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
            statuses << form->StatusText();
        };
        connectTo(first);
        // A table that exists only in the first file shows later which file the connection
        // reaches.
        TUniQuery create;
        create.SetConnection(App->SourceDB()->Connection());
        create.SetSQL(QStringLiteral("create table only_in_first (id int)"));
        create.Execute();
        // Another file while connected: the connection reaches it, not the first one.
        connectTo(second);
        // If only_in_first appeared here, the connection would still be on the first file.
        tables = App->SourceDB()->Dictionary()->GetTables(QString());
        // A file that cannot be opened: the side is not left connected to the earlier file.
        connectTo(missing);
        connectedAfterFailure = App->SourceDB()->IsConnected();
        dialog->reject();
    });
    Form->Logon();
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Connected."), QStringLiteral("Connected."),
                                     QStringLiteral("Cannot Connect.")}));
    EXPECT_TRUE(tables.isEmpty()) << tables.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(connectedAfterFailure);
    // One error, for the missing file; the two successful connects add none.
    EXPECT_EQ(Ui.Errors.size(), 1);
    // The dialog was rejected, so there is no logon even though a side had connected.
    EXPECT_FALSE(Form->LoggedOn());
}

TEST_F(MainFormTest, ThePasswordIsKeptExactlyAsTypedAndOtherTextsAreTrimmed) {
    // dynamic_cast gives null, and the ASSERT stops the test, if the source's logon form is not
    // the SQL Server form.
    auto* form = dynamic_cast<TMsSqlLogonForm*>(App->SourceDB()->Logon()->LogonForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("edServer"))->text(), QStringLiteral("localhost"));
    auto* auth = form->findChild<QComboBox*>(QStringLiteral("cbbAuthentication"));
    auto* password = form->findChild<QLineEdit*>(QStringLiteral("edPassword"));
    // A fresh form starts with a login and password where the system has no integrated logon.
#ifdef Q_OS_WIN
    EXPECT_EQ(auth->currentText(), QStringLiteral("Windows Authentication"));
#else
    EXPECT_EQ(auth->currentText(), QStringLiteral("SQL Server Authentication"));
#endif
    // Index 0 disables the password edit and index 1 enables it; with index 1 the option reads
    // "SQL Server Authentication".
    auth->setCurrentIndex(0);
    EXPECT_FALSE(password->isEnabled());
    auth->setCurrentIndex(1);
    EXPECT_TRUE(password->isEnabled());
    auto* server = form->findChild<QLineEdit*>(QStringLiteral("edServer"));
    server->clear();
    // Spaces around the server and user names are typed on purpose: the option gets them trimmed.
    QTest::keyClicks(server, QStringLiteral("  dbhost  "));
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("edUsername")), QStringLiteral(" sa "));
    QTest::keyClicks(password, QStringLiteral("  pa ss  "));
    auth->setCurrentIndex(0);
    EXPECT_EQ(password->text(), QStringLiteral("  pa ss  ")) << "switching back disables without clearing";
    auth->setCurrentIndex(1);
    // Copies the controls into the source's logon option, which is read below.
    form->ControlsToOption();
    auto* option = dynamic_cast<TMsSqlDBLogonOption*>(App->SourceDB()->Logon()->LogonOption());
    EXPECT_EQ(option->Password, QStringLiteral("  pa ss  "));
    EXPECT_EQ(option->Server, QStringLiteral("dbhost"));
    EXPECT_EQ(option->Username, QStringLiteral("sa"));
    EXPECT_EQ(option->Authentication, QStringLiteral("SQL Server Authentication"));
}

TEST_F(MainFormTest, LogsOnToSqlServerThroughItsForm) {
    // Needs a reachable server described by environment variables; without them the test is
    // skipped, not failed.
    if (qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL"))
        GTEST_SKIP() << "BRINDLEWICK_MSSQL is not set: no SQL Server to log on to";
    TUniConnection settings;
    // Only Server, Port, Username and Password of settings are used, all filled from the
    // environment.
    ApplyMsSqlEnvironment(settings);
    const QString target = Folder.File(QStringLiteral("target.db"));
    // A non-empty prefix before the real password makes it differ from the real one.
    const QString wrongPassword = QStringLiteral(" Wr0ng pass ") + settings.Password;
    QString failedStatus;
    bool listedWhileConnected = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
        dialog->ChooseDBType(true, QStringLiteral("SQL Server"));
        QWidget* form = dialog->SourceForm();
        auto set = [form](const char* name, const QString& text) {
            auto* edit = form->findChild<QLineEdit*>(QLatin1String(name));
            edit->clear();
            QTest::keyClicks(edit, text);
        };
        set("edServer", settings.Server);
        // A port of 0 or less falls back to 1433.
        form->findChild<QSpinBox*>(QStringLiteral("edtPort"))->setValue(settings.Port > 0 ? settings.Port : 1433);
        // Index 1 is login and password, as the password test shows.
        form->findChild<QComboBox*>(QStringLiteral("cbbAuthentication"))->setCurrentIndex(1);
        set("edUsername", settings.Username);
        form->findChild<QComboBox*>(QStringLiteral("cbbDatabase"))->setCurrentText(QStringLiteral("master"));
        // A wrong password first: refused, and shown nowhere.
        set("edPassword", wrongPassword);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
        failedStatus = dialog->SourceForm()->StatusText();
        set("edPassword", settings.Password);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
        // Opening the database list of a connected side keeps it connected.
        auto* databases = form->findChild<QComboBox*>(QStringLiteral("cbbDatabase"));
        // listedWhileConnected needs more than one name in the list, the side still connected and
        // its status still "Connected.".
        databases->showPopup();
        databases->hidePopup();
        listedWhileConnected = databases->count() > 1 && App->SourceDB()->IsConnected() &&
                               dialog->SourceForm()->StatusText() == QStringLiteral("Connected.");
        dialog->ChooseDBType(false, QStringLiteral("SQLite"));
        dialog->TargetForm()->findChild<QLineEdit*>(QStringLiteral("edDatabase"))->clear();
        QTest::keyClicks(dialog->TargetForm()->findChild<QLineEdit*>(QStringLiteral("edDatabase")), target);
        QTest::mouseClick(dialog->TargetForm()->findChild<QPushButton*>(QStringLiteral("btnConnect")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btConnect")), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    Form->Logon();
    ASSERT_TRUE(Form->LoggedOn()) << Ui.Errors.join(QLatin1Char('\n')).toStdString();
    // The caption starts with the source side in the same form as the SQLite captions.
    EXPECT_TRUE(Form->windowTitle().startsWith(QStringLiteral("Brindlewick -- Source SQL Server: ")));
    // An empty password would be contained in any title, so the check runs only for a real one.
    if (!settings.Password.isEmpty()) {
        EXPECT_FALSE(Form->windowTitle().contains(settings.Password));
    }
    EXPECT_EQ(failedStatus, QStringLiteral("Cannot Connect."));
    EXPECT_TRUE(listedWhileConnected);
    // One error, for the wrong password; the right password and the target's Connect add none.
    ASSERT_EQ(Ui.Errors.size(), 1);
    EXPECT_FALSE(Ui.Errors.at(0).contains(wrongPassword));
    // The whole log text is searched, not only what the error window showed.
    EXPECT_FALSE(TDebugHelper::GetLogText().contains(wrongPassword));
    // The source tree shows the schemas of SQL Server, with dbo chosen.
    EXPECT_EQ(Form->findChild<QComboBox*>(QStringLiteral("cbbSourceSchema"))->currentText(), QStringLiteral("dbo"));
    // After a connect, the stored list of servers has at least one entry.
    EXPECT_FALSE(TRegistryKey(QStringLiteral("SqlServerList")).SubKeyNames().isEmpty());
}

TEST_F(MainFormTest, OpensSessionFilesFromTheMenuAndTheRecentListAndDropsMissingOnes) {
    QStringList runs;
    // Records each wizard run as "type|file" instead of opening a wizard; an empty file part means
    // a wizard started without a session.
    TConvertWizardLauncher::SetRunner([&runs](const QString& type, const QString& file, QWidget*) {
        runs << type + QLatin1Char('|') + file;
    });
    LogonThroughDialog(Folder.File(QStringLiteral("s.db")), Folder.File(QStringLiteral("t.db")));
    ASSERT_TRUE(Form->LoggedOn());
    const QString session = Folder.File(QStringLiteral("copy.ula"));
    WriteFileBytes(session, "[Load]\r\n");
    // The recorder answers the next open-file question with this path.
    Ui.OpenFiles << session;
    Form->Action(QStringLiteral("actOpenAllTableSession"))->trigger();
    Form->Action(QStringLiteral("actWizardQuery"))->trigger();
    // The all-tables session opens the chosen file in the TableSetToTableSet wizard; the query
    // wizard starts QueryToTable with no file.
    EXPECT_EQ(runs, QStringList({QStringLiteral("TableSetToTableSet|") + session, QStringLiteral("QueryToTable|")}));

    const QString gone = Folder.File(QStringLiteral("gone.ula"));
    // The recent list that the start-task window offers under its all-tables button, as the checks
    // below show.
    TRecentFileList recent(QStringLiteral("Brindlewick\\AllSessions"));
    recent.Add(session);
    recent.Add(gone);
    runs.clear();
    // Each file is picked from the recent menu in a start-task window of its own.
    for (const QString& file : {session, gone}) {
        WhenModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<TStartTaskDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Start a task - Brindlewick"));
            QMenu* menu = dialog->findChild<QToolButton*>(QStringLiteral("btnRecentAllTables"))->menu();
            // Triggers the menu entry whose text is the file's path.
            for (QAction* action : menu->actions())
                if (action->text() == file)
                    action->trigger();
        });
        Form->Action(QStringLiteral("actTaskListButton"))->trigger();
    }
    // Only the existing file ran; the missing one was refused with a message and taken off the
    // list.
    EXPECT_EQ(runs, QStringList({QStringLiteral("TableSetToTableSet|") + session}));
    EXPECT_EQ(Ui.Messages.value(0), QStringLiteral("session file: ") + gone + QStringLiteral(" not exists."));
    EXPECT_EQ(recent.Items(), QStringList({session}));
}

TEST_F(MainFormTest, ChildWindowsAreTabbedAndTheTabBeforeTheClosedOneIsSelected) {
    LogonThroughDialog(Folder.File(QStringLiteral("s.db")), Folder.File(QStringLiteral("t.db")));
    ASSERT_TRUE(Form->LoggedOn());
    EXPECT_FALSE(Enabled("actCascade"));
    // Two source editors and one target editor, opened in the order first, second, third.
    TSqlForm* first = Form->QuerySource();
    TSqlForm* second = Form->QueryTarget();
    TSqlForm* third = Form->QuerySource();
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Target SQLite: Query"));
    QTabBar* tabs = Form->Children()->TabBar();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->objectName(), QStringLiteral("pgcChild"));
    // The tab bar shows while there are child windows and hides once none is left.
    EXPECT_FALSE(tabs->isHidden());
    EXPECT_TRUE(Enabled("actCascade"));

    // A name of only spaces is ignored; any other name is kept exactly, spaces included.
    Form->Children()->Rename(second, QStringLiteral("   "));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Target SQLite: Query"));
    Form->Children()->Rename(second, QStringLiteral(" Totals "));
    EXPECT_EQ(second->windowTitle(), QStringLiteral(" Totals "));

    // Index 1 is the second window; closing it must select the tab before it, the first window.
    Form->Children()->Area()->setActiveSubWindow(Form->Children()->Area()->subWindowList().at(1));
    Form->Children()->Area()->closeActiveSubWindow();
    EXPECT_TRUE(WaitFor([&] { return Form->Children()->Count() == 2 && Form->Children()->ActiveChild() == first; }));
    Form->Children()->Area()->closeActiveSubWindow();
    // The first tab closed: the last one is selected.
    EXPECT_TRUE(WaitFor([&] { return Form->Children()->Count() == 1 && Form->Children()->ActiveChild() == third; }));
    Form->Children()->CloseAll();
    // WaitFor lets pending events run until the count and the tab bar settle.
    EXPECT_TRUE(WaitFor([&] { return Form->Children()->Count() == 0 && tabs->isHidden(); }));
}

// A button that shows only an icon (or "...") says in its tip what it does: in the logon window on
// both of its pages, the main window with an SQL editor, and the windows the main window opens.
TEST_F(MainFormTest, EveryButtonWithoutWordsHasATip) {
    // Used by the first Logon, which only inspects the dialog and then rejects it.
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("pgcDB"));
        // Each database type on each page, so every logon form's buttons are checked on both
        // sides.
        for (const char* type : {"SQL Server", "SQLite"})
            for (const int page : {0, 1}) {
                // Page 0 is the source side and page 1 the target side.
                dialog->ChooseDBType(page == 0, QLatin1String(type));
                pages->setCurrentIndex(page);
                EXPECT_EQ(ButtonsWithoutTips(dialog), QStringList()) << type << " page " << page;
            }
        dialog->reject();
    });
    Form->Logon();
    LogonThroughDialog(Folder.File(QStringLiteral("s.db")), Folder.File(QStringLiteral("t.db")));
    ASSERT_TRUE(Form->LoggedOn());
    Form->resize(1000, 700);
    Form->show();
    TSqlForm* editor = Form->QuerySource();
    ASSERT_NE(editor, nullptr);
    editor->SetSqlText(QStringLiteral("select 1 as one"));
    // The editor runs a query first, so the check covers the window with a result shown.
    editor->Run();
    ASSERT_TRUE(WaitFor([editor] { return !editor->Running(); }));
    EXPECT_EQ(ButtonsWithoutTips(Form.get()), QStringList());
    // Each of these actions opens a modal window; the handler checks its buttons and then closes
    // it.
    for (const char* action : {"actDatabaseInfo", "actShowLog", "actTaskListButton", "actCreateBatchFile"}) {
        // Stays as this text, and so fails the check, if the action opens no modal window.
        QStringList missing{QStringLiteral("(the window did not open)")};
        WhenModal([&missing](QWidget* modal) {
            missing = ButtonsWithoutTips(modal);
            modal->close();
        });
        Form->Action(QLatin1String(action))->trigger();
        EXPECT_EQ(missing, QStringList()) << action;
    }
}

// Cascade and tile use the whole child area: cascaded editors are as large as the area allows, each a
// title bar lower than the one before, the last reaching the area's far corner; tiled editors share the
// area without overlapping.
TEST_F(MainFormTest, CascadeAndTileUseTheWholeChildArea) {
    LogonThroughDialog(Folder.File(QStringLiteral("s.db")), Folder.File(QStringLiteral("t.db")));
    ASSERT_TRUE(Form->LoggedOn());
    Form->resize(1100, 760);
    Form->show();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Form->QuerySource(), nullptr);
    QMdiArea* area = Form->Children()->Area();
    // Events are processed so that the area has its final size before room is measured.
    QApplication::processEvents();
    // room is the viewport in the coordinates that sub-window geometries use.
    const QRect room(QPoint(0, 0), area->viewport()->size());
    // Processes events first, so the geometries reflect the last action.
    const auto windows = [area] {
        QApplication::processEvents();
        QList<QRect> places;
        for (QMdiSubWindow* sub : area->subWindowList())
            places << sub->geometry();
        return places;
    };

    // An editor restored from maximised fills the area.
    area->subWindowList().first()->showNormal();
    EXPECT_EQ(windows().first(), room);

    Form->Action(QStringLiteral("actCascade"))->trigger();
    const QList<QRect> cascaded = windows();
    ASSERT_EQ(cascaded.size(), 3);
    for (int i = 0; i < cascaded.size(); ++i) {
        EXPECT_TRUE(room.contains(cascaded[i])) << i;
        // At least two thirds of the room each way: a 900-pixel-wide room needs windows at least
        // 600 wide.
        EXPECT_GE(cascaded[i].width(), room.width() * 2 / 3) << i;
        EXPECT_GE(cascaded[i].height(), room.height() * 2 / 3) << i;
        if (i > 0) {
            // Each window starts more than 10 pixels below the one before it and to its right.
            EXPECT_GT(cascaded[i].top(), cascaded[i - 1].top() + 10) << i;
            EXPECT_GT(cascaded[i].left(), cascaded[i - 1].left()) << i;
        }
    }
    // The last window's bottom-right corner meets the room's exactly.
    EXPECT_EQ(cascaded.last().bottomRight(), room.bottomRight());

    for (const char* action : {"actTileHorizontally", "actTileVertically", "actArrange"}) {
        Form->Action(QLatin1String(action))->trigger();
        const QList<QRect> tiled = windows();
        // With no overlaps, the summed areas equal the part of the room that is covered.
        qint64 covered = 0;
        for (int i = 0; i < tiled.size(); ++i) {
            EXPECT_TRUE(room.contains(tiled[i])) << action << " " << i;
            for (int j = i + 1; j < tiled.size(); ++j)
                EXPECT_FALSE(tiled[i].intersects(tiled[j])) << action << " " << i << " " << j;
            // qint64 keeps the products from overflowing; for a 1000 by 700 room the sum must
            // reach 686,000 of its 700,000 pixels.
            covered += qint64(tiled[i].width()) * tiled[i].height();
        }
        // Whole pixels: a division may leave a line or two at the edge.
        EXPECT_GE(covered, qint64(room.width()) * room.height() * 98 / 100) << action;
    }
}

// The target tree lists its tables by name and shows a table as soon as the program made it: after a
// copy wizard and after an SQL editor's create statement.
TEST_F(MainFormTest, TheTreesAreSortedAndShowTablesTheWizardOrTheEditorCreated) {
    const QString target = Folder.File(QStringLiteral("target.db"));
    LogonThroughDialog(Folder.File(QStringLiteral("source.db")), target);
    ASSERT_TRUE(Form->LoggedOn());
    auto* tree = Form->findChild<QTreeWidget*>(QStringLiteral("tvTargetDB"));
    // Names under the first item called Tables anywhere in the tree; empty when there is no such
    // item.
    const auto tables = [tree] {
        QStringList names;
        const QList<QTreeWidgetItem*> folders = tree->findItems(QStringLiteral("Tables"), Qt::MatchExactly | Qt::MatchRecursive);
        for (int i = 0; !folders.isEmpty() && i < folders.first()->childCount(); ++i)
            names << folders.first()->child(i)->text(0);
        return names;
    };

    // A wizard that creates two tables, as a copy of many tables does.
    TConvertWizardLauncher::SetRunner([this](const QString&, const QString&, QWidget*) {
        App->TargetDB()->Connection()->ExecSQL(QStringLiteral("create table Zeta (id int)"));
        App->TargetDB()->Connection()->ExecSQL(QStringLiteral("create table alpha (id int)"));
    });
    // RunWizard calls the installed runner, after which the tree must show both new tables.
    Form->RunWizard(QStringLiteral("TableSetToTableSet"));
    // Sorted regardless of case: alpha comes before Zeta, although "Z" comes before "a" in plain
    // character order.
    EXPECT_EQ(tables(), QStringList({QStringLiteral("alpha"), QStringLiteral("Zeta")}));

    TSqlForm* editor = Form->QueryTarget();
    ASSERT_NE(editor, nullptr);
    editor->SetSqlText(QStringLiteral("create table beta (id int)"));
    editor->Run();
    ASSERT_TRUE(WaitFor([&] { return !editor->Running(); }));
    EXPECT_EQ(tables(), QStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Zeta")}));
    // Data changes do not count; schema statements do, whatever their case and line breaks.
    EXPECT_FALSE(TSqlForm::ChangesObjects(QStringLiteral("insert into beta values (1)")));
    EXPECT_TRUE(TSqlForm::ChangesObjects(QStringLiteral("DROP\n TABLE beta")));
}

TEST_F(MainFormTest, ClosingAnEditorWithUnsavedTextOrEditsAsksOnEveryRoad) {
    // The three ways an editor can close: its own tab, Logoff, and closing the main window.
    enum class TRoad { Tab, Logoff, MainWindow };
    const QString sourceFile = Folder.File(QStringLiteral("s.db"));
    const QString targetFile = Folder.File(QStringLiteral("t.db"));
    int saves = 0;
    // Nine runs, one for each road with each answer; a run logs on again when the previous one
    // logged off.
    for (const TRoad road : {TRoad::Tab, TRoad::Logoff, TRoad::MainWindow})
        for (const TUserPrompt::TAnswer answer :
             {TUserPrompt::TAnswer::Yes, TUserPrompt::TAnswer::No, TUserPrompt::TAnswer::Cancel}) {
            // Labels each failure with the run's road and answer.
            SCOPED_TRACE(int(road) * 10 + int(answer));
            if (!Form->LoggedOn())
                LogonThroughDialog(sourceFile, targetFile);
            ASSERT_TRUE(Form->LoggedOn());
            TUniConnection* source = App->SourceDB()->Connection();
            // The table is made afresh in each run, so every run starts from the row (1, 'a').
            source->ExecSQL(QStringLiteral("drop table if exists p"));
            source->ExecSQL(QStringLiteral("create table p (id int primary key, name varchar(10))"));
            source->ExecSQL(QStringLiteral("insert into p values (1, 'a')"));
            QPointer<TSqlForm> editor = Form->QuerySource();
            ASSERT_TRUE(editor);
            // A generated text counts as saved: nothing to ask about yet.
            editor->SetSqlText(QStringLiteral("select * from p"));
            EXPECT_FALSE(editor->HasUnsavedWork());
            editor->Run();
            ASSERT_TRUE(WaitFor([&] { return !editor->Running(); }));
            // Changes the name column of the first row in the grid without posting it.
            ASSERT_TRUE(editor->Model()->setData(editor->Model()->index(0, 1), QStringLiteral("b")));
            // Appending to the editor marks the text as changed by the user.
            editor->Editor()->append(QStringLiteral(" order by id"));
            ASSERT_TRUE(editor->HasUnsavedWork());

            Ui.ThreeWayQuestions.clear();
            Ui.ThreeWayAnswer = answer;
            // A new script name each run, so a file saved by an earlier Yes cannot count for this
            // one.
            const QString saveAs = Folder.File(QStringLiteral("script%1.sql").arg(++saves));
            // The file name given when a Yes answer leads to saving the text.
            Ui.SaveFiles = QStringList{saveAs};
            switch (road) {
            case TRoad::Tab:
                // The editor's sub-window is found by its widget and closed, as clicking its tab's
                // close would do.
                for (QMdiSubWindow* sub : Form->Children()->Area()->subWindowList())
                    if (sub->widget() == editor)
                        sub->close();
                break;
            case TRoad::Logoff:
                Form->Action(QStringLiteral("actLogoff"))->trigger();
                break;
            case TRoad::MainWindow:
                Form->show();
                Form->close();
                break;
            }
            // A single question covers both the unsaved text and the unposted edit.
            ASSERT_EQ(Ui.ThreeWayQuestions.size(), 1);
            EXPECT_TRUE(Ui.ThreeWayQuestions[0].contains(QStringLiteral("The SQL text is not saved.")));
            EXPECT_TRUE(Ui.ThreeWayQuestions[0].contains(QStringLiteral("edits that are not posted")));
            // Read on a connection of its own: Logoff closed the window's.
            TUniConnection reader;
            reader.ProviderName = source->ProviderName;
            reader.Database = sourceFile;
            reader.Connect();
            // value(0) gives an empty string when no row comes back, which matches neither
            // expected name.
            const QString name = QueryRows(reader, QStringLiteral("select name from p")).value(0);
            reader.Disconnect();
            if (answer == TUserPrompt::TAnswer::Cancel) {
                // Everything stays: the window, its text, its edit and the logon.
                ASSERT_TRUE(editor);
                EXPECT_TRUE(editor->HasUnsavedWork());
                EXPECT_TRUE(editor->Model()->HasPendingChanges());
                EXPECT_TRUE(Form->LoggedOn());
                EXPECT_EQ(name, QStringLiteral("a"));
                EXPECT_FALSE(QFileInfo::exists(saveAs));
                // Before cleaning up, the confirmation is reset and the answer set to No, so
                // CloseAll discards the work and the next run starts without windows.
                editor->ResetCloseConfirmation();
                Ui.ThreeWayAnswer = TUserPrompt::TAnswer::No;
                Form->Children()->CloseAll();
            } else {
                EXPECT_TRUE(WaitFor([&] { return editor.isNull(); }));
                // Yes posts the edit, making the name "b", and saves the text; No discards both.
                EXPECT_EQ(name, answer == TUserPrompt::TAnswer::Yes ? QStringLiteral("b") : QStringLiteral("a"));
                EXPECT_EQ(QFileInfo::exists(saveAs), answer == TUserPrompt::TAnswer::Yes);
                if (answer == TUserPrompt::TAnswer::Yes) {
                    EXPECT_EQ(ReadFileBytes(saveAs), QByteArray("select * from p order by id"));
                }
                // Only Logoff ends the logon; closing the tab or the main window leaves it.
                EXPECT_EQ(Form->LoggedOn(), road != TRoad::Logoff);
            }
            // Every run ends with no child windows, whatever its road and answer.
            EXPECT_TRUE(WaitFor([&] { return Form->Children()->Count() == 0; }));
        }
}
