#include "UiTestSupport.h"

#include "app/UBrindlewick.h"
#include "automation/UCronTaskScheduler.h"
#include "automation/ULogonBatchFileCreator.h"
#include "automation/ULogonBatchOptions.h"
#include "common/BwFakeCrontab.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/USqliteDBLogonOption.h"
#include "platform/UIniFile.h"
#include "ui/ULogonBatchFileCreateDlg.h"
#include "ui/UMainForm.h"
#include "ui/UNewTaskWizard.h"
#include "ui/UTaskListForm.h"
#include "ui/UTaskListLauncher.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Runs `step` once the active modal window is a `T` (a dialog opened over another one); a window the
// step leaves open (a failed expectation) is closed, so the test goes on.
template <class T>
void WhenModalOf(std::function<void(T*)> step) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            QPointer<T> window(modal);
            step(modal);
            if (window && window->isVisible())
                window->close();
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

template <class T = QWidget>
T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QString Text(QWidget* parent, const char* name) {
    if (auto* label = parent->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (auto* edit = parent->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    if (auto* button = parent->findChild<QAbstractButton*>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Clicks near the left edge, where a check box has its box whatever its width.
void Click(QWidget* parent, const char* name) {
    QWidget* widget = Child(parent, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(std::min(8, widget->width() / 2), widget->height() / 2));
}

void ClickRow(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

void SelectRows(QTreeWidget* list, const QStringList& names) {
    list->clearSelection();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (names.contains(list->topLevelItem(row)->text(0)))
            list->topLevelItem(row)->setSelected(true);
}

QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

void ClickWizard(QWizard* wizard, QWizard::WizardButton which) {
    QTest::mouseClick(wizard->button(which), Qt::LeftButton);
}

std::unique_ptr<TMsSqlDBLogonOption> MsSqlLogon() {
    auto option = std::make_unique<TMsSqlDBLogonOption>();
    option->Server = QStringLiteral("db1\\sales");
    option->Port = QStringLiteral("1433");
    option->Database = QStringLiteral("Orders");
    option->Authentication = QStringLiteral("SQL Server Authentication");
    option->Username = QStringLiteral("sa");
    option->Password = QStringLiteral("se\"cret");
    return option;
}

const QByteArray kUserLines = "MAILTO=ops@example.com\n"
                              "*/5 * * * * /usr/bin/backup --all\n"
                              "# keep this\n"
                              "0 3 * * mon /usr/local/bin/rotate\n";

// The batch-file dialog over a source logon to SQL Server and a target logon to SQLite, for a session
// file in a folder with a blank in its name.
struct BatchFileDialogTest : ::testing::Test {
    void SetUp() override {
        RegisterWindowClassesForTests();
        Target.Database = Folder.File(QStringLiteral("target.db"));
        QDir().mkpath(Folder.File(QStringLiteral("my sessions")));
        SessionFile = Folder.File(QStringLiteral("my sessions/daily.uld"));
        WriteFileBytes(SessionFile, "[Load]\r\nConvertType=TableToTable\r\n");
        TLogonBatchFileCreateDlg::SetViewer([this](const QString& file) { Viewed << file; });
    }
    void TearDown() override {
        TLogonBatchFileCreateDlg::SetViewer([](const QString&) {});
        TTaskListLauncher::SetRunner(nullptr);
    }
    std::unique_ptr<TBatchFileCreateDlg> NewDialog() { return Creator.NewDialog(); }

    TTempFolder Folder;
    TUiRecorder Ui;
    std::unique_ptr<TMsSqlDBLogonOption> Source = MsSqlLogon();
    TSqliteDBLogonOption Target;
    TLogonBatchFileCreator Creator{Source.get(), &Target};
    QString SessionFile;
    QStringList Viewed;
};

// The task list over a crontab of the test's own that holds lines of the user's.
struct TaskListTest : ::testing::Test {
    void SetUp() override {
#ifdef Q_OS_WIN
        GTEST_SKIP() << "the crontab is kept on other systems";
#endif
        RegisterWindowClassesForTests();
        Cron.SetTable(kUserLines);
    }
    void TearDown() override { TTaskListLauncher::SetRunner(nullptr); }

    TScheduledTask Task(const QString& name, const QString& program) const {
        TScheduledTask task;
        task.Name = name;
        task.ApplicationName = program;
        task.Creator = QStringLiteral("tester");
        TTaskTrigger trigger;
        trigger.Type = TTaskTriggerType::Daily;
        trigger.Start = QDateTime(QDate(2030, 1, 1), QTime(4, 15));
        task.Triggers = {trigger};
        return task;
    }

    TFakeCrontab Cron;
    TCronTaskScheduler Scheduler{Cron.Command(), Cron.StampFolder()};
    TUiRecorder Ui;
};
} // namespace

TEST_F(BatchFileDialogTest, ShowsBothLogonsAndCreatesTheBatchFile) {
    std::unique_ptr<TBatchFileCreateDlg> dialog = NewDialog();
    auto* window = dynamic_cast<TLogonBatchFileCreateDlg*>(dialog.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Create Batch File"));
    EXPECT_EQ(Text(window, "lblSourceDBType"), QStringLiteral("SQL Server (Source DB)"));
    // The header says what the session file keeps; the batch file names only the session and log file,
    // and the password shows in no form.
    EXPECT_EQ(Text(window, "lblSourceDBOptionString"),
              QStringLiteral("In the session file's [SourceDB]: mssql_username=\"sa\" mssql_server=\"db1\\sales\" "
                             "mssql_port=\"1433\" mssql_database=\"Orders\" mssql_auth=\"SQL Server Authentication\""));
    EXPECT_EQ(Text(window, "lblDestDBType"), QStringLiteral("SQLite (Target DB)"));
    EXPECT_TRUE(Text(window, "lblDestDBOptionString").contains(Target.Database));
    for (const auto& [name, text] : {std::pair{"lblSessionFile", "Session File"}, {"lblLogFile", "Log File"},
                                     {"lblBatchFile", "Batch File"}, {"btnOK", "OK"},
                                     {"btnScheduleTask", "Create && Schedule Task"}, {"btnCancel", "Cancel"}})
        EXPECT_EQ(Text(window, name), QLatin1String(text)) << name;

    // Choosing the session file offers its log and batch file.
    Ui.OpenFiles << SessionFile;
    Click(window, "btnSessionFile");
    const QString batchFile = Folder.File(QStringLiteral("my sessions/daily.sh"));
    EXPECT_EQ(Text(window, "edtLogFile"), Folder.File(QStringLiteral("my sessions/daily.log")));
    EXPECT_EQ(Text(window, "edtBatchFile"), batchFile);

    WhenModal([](QWidget* modal) { Click(modal, "btnOK"); });
    EXPECT_EQ(dialog->ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(Ui.Messages, QStringList{QStringLiteral("File ") + batchFile + QStringLiteral(" Created.")});
    EXPECT_EQ(Viewed, QStringList{batchFile});
    EXPECT_TRUE(ReadFileBytes(batchFile).endsWith(" logfile='" + Folder.File(QStringLiteral("my sessions/daily.log")).toUtf8() + "'\n"));
    EXPECT_TRUE(TIniFile(SessionFile).SectionExists(QStringLiteral("SourceDB")));
    EXPECT_TRUE(TIniFile(SessionFile).SectionExists(QStringLiteral("TargetDB")));

    // A failed check shows why, creates nothing, and the dialog closes all the same.
    std::unique_ptr<TBatchFileCreateDlg> empty = NewDialog();
    WhenModal([](QWidget* modal) { Click(modal, "btnOK"); });
    empty->ShowModal();
    EXPECT_EQ(Ui.Messages.last(), QStringLiteral("Please enter sessoin file name."));
    EXPECT_FALSE(dynamic_cast<QWidget*>(empty.get())->isVisible());
}

TEST_F(BatchFileDialogTest, CreateAndScheduleOpensTheTaskListForTheNewBatchFile) {
    QStringList scheduled;
    TTaskListLauncher::SetRunner([&](const QString& batchFile, QWidget*) { scheduled << batchFile; });
    std::unique_ptr<TBatchFileCreateDlg> dialog = NewDialog();
    dialog->FillForSessionFile(SessionFile);
    WhenModal([](QWidget* modal) { Click(modal, "btnScheduleTask"); });
    dialog->ShowModal();
    const QString batchFile = Folder.File(QStringLiteral("my sessions/daily.sh"));
    EXPECT_EQ(scheduled, QStringList{batchFile});
    EXPECT_TRUE(QFileInfo::exists(batchFile));
    EXPECT_TRUE(Ui.Messages.isEmpty()) << Ui.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Viewed.isEmpty());

    // A batch file that cannot be written schedules nothing: the dialog stays with the reason.
    const QString unreachable = Folder.File(QStringLiteral("no/such/folder/daily.sh"));
    std::unique_ptr<TBatchFileCreateDlg> failing = NewDialog();
    failing->FillForSessionFile(SessionFile);
    failing->SetBatchFileText(unreachable);
    bool stayed = false;
    WhenModal([&](QWidget* modal) {
        Click(modal, "btnScheduleTask");
        stayed = modal->isVisible();
        Click(modal, "btnCancel");
    });
    failing->ShowModal();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(scheduled.size(), 1);
    ASSERT_EQ(Ui.Errors.size(), 1);
    EXPECT_TRUE(Ui.Errors[0].startsWith(QStringLiteral("Cannot write batch file \"") + unreachable))
        << Ui.Errors[0].toStdString();
}

TEST_F(TaskListTest, ListsTheTasksAndEnablesWhatTheSelectionAllows) {
    const QString output = Cron.Folder.File(QStringLiteral("ran.txt"));
    const QString program = Cron.Folder.File(QStringLiteral("job.sh"));
    WriteFileBytes(program, "#!/bin/sh\necho ran > '" + output.toUtf8() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Scheduler.SaveTask(Task(QStringLiteral("nightly copy"), program));

    TTaskListForm form(Scheduler);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Task Scheduler (Kestrelo Software)"));
    EXPECT_EQ(Text(&form, "pnlTarget"), QStringLiteral(" Scheduled tasks on ") + Scheduler.ComputerName());
    auto* list = Child<QTreeWidget>(&form, "ListView");
    QStringList headers;
    for (int c = 0; c < list->columnCount(); ++c)
        headers << list->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"Name", "Schedule", "Next Run Time", "Last Run Time", "Status", "Creator"}));
    EXPECT_EQ(Column(list, 0), QStringList({"/usr/bin/backup --all", "/usr/local/bin/rotate", "nightly copy"}));
    EXPECT_EQ(Column(list, 1), QStringList({"*/5 * * * *", "0 3 * * mon", "At 04:15 every day"}));
    EXPECT_EQ(Column(list, 2)[2],
              TTaskListForm::TimeText(QDateTime(QDate::currentDate().addDays(QTime::currentTime() < QTime(4, 15) ? 0 : 1),
                                                QTime(4, 15))));
    EXPECT_EQ(Column(list, 3), QStringList({"Never", "Never", "Never"}));
    EXPECT_EQ(Column(list, 4), QStringList({"Ready", "Ready", "Ready"}));
    EXPECT_EQ(Column(list, 5)[2], QStringLiteral("tester"));

    const auto enabled = [&] {
        return QList<bool>{Child(&form, "btnRun")->isEnabled(), Child(&form, "btnDelete")->isEnabled(),
                           Child(&form, "btnProperties")->isEnabled()};
    };
    EXPECT_EQ(enabled(), QList<bool>({false, false, false}));
    SelectRows(list, {QStringLiteral("nightly copy")});
    EXPECT_EQ(enabled(), QList<bool>({true, true, true}));
    for (const bool overRow : {true, false}) {
        const std::unique_ptr<QMenu> menu = form.ContextMenu(overRow);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        EXPECT_EQ(texts, overRow ? QStringList({"Run", "Delete", "Properties"}) : QStringList({"New Task", "Refresh"}));
    }

    // Run starts the task now.
    Click(&form, "btnRun");
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(output); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return Column(list, 3)[2] != QStringLiteral("Never"); }, 20000));

    SelectRows(list, {QStringLiteral("nightly copy"), QStringLiteral("/usr/local/bin/rotate")});
    EXPECT_EQ(enabled(), QList<bool>({true, true, false}));
    // A line of the user's is not edited here.
    SelectRows(list, {QStringLiteral("/usr/local/bin/rotate")});
    Click(&form, "btnProperties");
    EXPECT_TRUE(Ui.Messages.last().startsWith(QStringLiteral("The task \"/usr/local/bin/rotate\" was not made")));

    // Properties edit the task in the wizard; the name stays.
    SelectRows(list, {QStringLiteral("nightly copy")});
    WhenModalOf<TNewTaskWizard>([](TNewTaskWizard* wizard) {
        EXPECT_TRUE(Child<QLineEdit>(wizard, "edtTaskName")->isReadOnly());
        ClickWizard(wizard, QWizard::NextButton);
        ClickWizard(wizard, QWizard::NextButton);
        Child<QTimeEdit>(wizard, "dtpStartTime")->setTime(QTime(5, 45));
        ClickWizard(wizard, QWizard::NextButton);
        ClickWizard(wizard, QWizard::FinishButton);
    });
    const QPoint row = list->visualItemRect(list->topLevelItem(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(Column(list, 1)[2], QStringLiteral("At 05:45 every day"));
    EXPECT_TRUE(Cron.Table().startsWith(kUserLines));
    EXPECT_TRUE(Ui.Errors.isEmpty()) << Ui.Errors.join(QLatin1Char('\n')).toStdString();
}

// Tasks that cron will not run are not shown as simply "Ready": the list and the wizard's last page say
// why, and a task's last run shows its exit code.
TEST_F(TaskListTest, SaysWhenNoCronDaemonRunsAndShowsEachTasksLastResult) {
    TTempFolder processes; // a computer on which nothing runs
    Scheduler.ProcessFolder = processes.Path();
    const QString program = Cron.Folder.File(QStringLiteral("job.sh"));
    WriteFileBytes(program, "#!/bin/sh\nexit 4\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Scheduler.SaveTask(Task(QStringLiteral("nightly copy"), program));
    const QString noDaemon = QStringLiteral("Scheduled tasks will not run: no cron daemon is running on this computer. "
                                            "Install and start cron (the cron package).");

    TTaskListForm form(Scheduler);
    form.show();
    auto* warning = Child<QLabel>(&form, "lblSchedulerWarning");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), noDaemon);
    {
        TNewTaskWizard wizard(Scheduler);
        auto* last = Child<QLabel>(&wizard, "lblSchedulerWarning");
        EXPECT_EQ(last->text(), noDaemon);
        EXPECT_FALSE(last->isHidden());
        EXPECT_TRUE(Child(&wizard, "pgAccount")->isAncestorOf(last));
    }

    // The run's exit code becomes the task's status.
    auto* list = Child<QTreeWidget>(&form, "ListView");
    SelectRows(list, {QStringLiteral("nightly copy")});
    Click(&form, "btnRun");
    EXPECT_TRUE(WaitFor(
        [&] {
            form.RefreshList();
            return Column(list, 4)[2] == QStringLiteral("Last result: 4");
        },
        20000))
        << Column(list, 4).join(QLatin1Char(',')).toStdString();

    // With a cron daemon nothing is said; without the crontab command that is said instead.
    QDir().mkpath(processes.File(QStringLiteral("41")));
    WriteFileBytes(processes.File(QStringLiteral("41/comm")), "cron\n");
    form.RefreshList();
    EXPECT_FALSE(warning->isVisible());
    TCronTaskScheduler missing(Cron.Folder.File(QStringLiteral("no-such-crontab")), Cron.StampFolder());
    EXPECT_EQ(missing.CannotRunReason(),
              QStringLiteral("Scheduled tasks cannot be kept or run: the command \"") +
                  Cron.Folder.File(QStringLiteral("no-such-crontab")) + QStringLiteral("\" is missing. Install the cron package."));
}

// From the batch-file dialog through the task wizard into the crontab, and the task in the list.
TEST_F(TaskListTest, TheWizardSchedulesTheBatchFileOfTheBatchDialog) {
    TTaskListForm::InstallLauncher(
        [this] { return std::make_unique<TCronTaskScheduler>(Cron.Command(), Cron.StampFolder()); });
    const QString folder = Cron.Folder.File(QStringLiteral("it's $HOME"));
    QDir().mkpath(folder);
    const QString batchFile = QDir(folder).filePath(QStringLiteral("daily.sh"));
    WriteFileBytes(batchFile, "#!/bin/sh\n");

    QStringList listed;
    WhenModalOf<TNewTaskWizard>([&](TNewTaskWizard* wizard) {
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Scheduled task wizard"));
        EXPECT_EQ(Text(wizard, "edtApplication"), batchFile);
        EXPECT_EQ(Text(wizard, "edtWorkDir"), folder);
        EXPECT_EQ(Text(wizard, "edtCreator"), Scheduler.CurrentUser());
        for (const auto& [name, text] :
             {std::pair{"lblApplication", "&Application:"}, {"lblParameters", "&Parameters:"}, {"lblWorkDir", "&Work Dir:"},
              {"lblCreator", "&Creator:"}, {"lblComments", "C&omments:"},
              {"lblTaskName", "&Type a name for this task.  The task name can be the same name as the program name."}})
            EXPECT_EQ(Text(wizard, name), QLatin1String(text));
        EXPECT_EQ(wizard->buttonText(QWizard::FinishButton), QStringLiteral("&Finish"));
        QTest::keyClicks(Child<QLineEdit>(wizard, "edtParameters"), QStringLiteral("--quiet"));
        ClickWizard(wizard, QWizard::NextButton);
        EXPECT_EQ(Text(wizard, "edtTaskName"), QStringLiteral("daily"));
        auto* types = Child<QListWidget>(wizard, "lstTriggerType");
        QStringList offered;
        for (int row = 0; row < types->count(); ++row)
            offered << types->item(row)->text();
        EXPECT_EQ(offered, QStringList({"One time only", "Daily", "Weekly", "Monthly", "Wen my computer starts"}));
        ClickRow(types, QStringLiteral("Weekly"));
        ClickWizard(wizard, QWizard::NextButton);
        EXPECT_EQ(Child<QStackedWidget>(wizard, "stkTrigger")->currentWidget()->objectName(), QStringLiteral("pgWeekly"));
        Child<QTimeEdit>(wizard, "dtpStartTime")->setTime(QTime(6, 30));
        for (const char* day : {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"})
            Child<QCheckBox>(wizard, day)->setChecked(false);
        // No day chosen: the page says so and stays.
        ClickWizard(wizard, QWizard::NextButton);
        EXPECT_EQ(wizard->currentId(), int(TNewTaskWizard::TriggerPage));
        Click(wizard, "chkFri");
        ClickWizard(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard->currentId(), int(TNewTaskWizard::AccountPage)) << Ui.Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Child(wizard, "lblAccountNote")->isVisible());
        EXPECT_FALSE(Child(wizard, "edtPassword")->isVisible());
        WhenModalOf<TTaskListForm>([&](TTaskListForm* form) {
            listed = Column(Child<QTreeWidget>(form, "ListView"), 0);
            Click(form, "btnClose");
        });
        ClickWizard(wizard, QWizard::FinishButton);
    });
    TTaskListLauncher::Run(batchFile, nullptr);
    EXPECT_EQ(Ui.Messages, QStringList{QStringLiteral("Please choose at least one day of the week.")});
    EXPECT_EQ(listed, QStringList({"/usr/bin/backup --all", "/usr/local/bin/rotate", "daily"}));
    const QList<QByteArray> lines = Cron.Table().split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(Cron.Table().startsWith(kUserLines));
    EXPECT_TRUE(lines[5].startsWith("30 6 * * 5 touch '")) << lines[5].toStdString();
    // The run's exit code goes into its result file after the program.
    EXPECT_TRUE(lines[5].contains("; (cd '" + folder.toUtf8().replace("'", "'\\''") + "' && '" +
                                  batchFile.toUtf8().replace("'", "'\\''") + "' '--quiet'); echo $? > '"))
        << lines[5].toStdString();
}

TEST_F(TaskListTest, ReplacingAsksFirstAndDeleteRemovesEverySelectedTask) {
    Scheduler.SaveTask(Task(QStringLiteral("nightly"), QStringLiteral("/opt/a.sh")));
    TTaskListForm form(Scheduler);
    form.show();
    const QByteArray before = Cron.Table();
    QStringList questions;
    WhenModalOf<TNewTaskWizard>([&](TNewTaskWizard* wizard) {
        ClickWizard(wizard, QWizard::NextButton);
        auto* name = Child<QLineEdit>(wizard, "edtTaskName");
        name->clear();
        QTest::keyClicks(name, QStringLiteral("nightly"));
        ClickRow(Child<QListWidget>(wizard, "lstTriggerType"), QStringLiteral("Wen my computer starts"));
        ClickWizard(wizard, QWizard::NextButton);
        EXPECT_EQ(wizard->currentId(), int(TNewTaskWizard::AccountPage)); // no details to ask for
        WhenModalOf<QMessageBox>([&](QMessageBox* box) {
            questions << box->text();
            box->button(QMessageBox::No)->click();
        });
        ClickWizard(wizard, QWizard::FinishButton);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_EQ(Cron.Table(), before);
        WhenModalOf<QMessageBox>([&](QMessageBox* box) {
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        ClickWizard(wizard, QWizard::FinishButton);
    });
    Click(&form, "btnNewTask");
    EXPECT_EQ(questions, QStringList(2, QStringLiteral("A task with the name nightly already exists.  Do you want to "
                                                       "replace it?")));
    auto* list = Child<QTreeWidget>(&form, "ListView");
    EXPECT_EQ(Column(list, 1)[2], QStringLiteral("Wen my computer starts"));
    EXPECT_TRUE(Cron.Table().contains("\n@reboot touch '"));

    SelectRows(list, {QStringLiteral("nightly"), QStringLiteral("/usr/bin/backup --all")});
    WhenModalOf<QMessageBox>([&](QMessageBox* box) {
        questions << box->text();
        box->button(QMessageBox::Yes)->click();
    });
    Click(&form, "btnDelete");
    EXPECT_EQ(questions.last(), QStringLiteral("Are you sure you want to delete the selected task(s)?"));
    EXPECT_EQ(Cron.Table(), QByteArray(kUserLines).replace("*/5 * * * * /usr/bin/backup --all\n", ""));
    EXPECT_EQ(Column(list, 0), QStringList{QStringLiteral("/usr/local/bin/rotate")});
}

// The main window's "Create Batch File" and "Scheduled Tasks" open these windows.
TEST_F(TaskListTest, TheMainWindowOpensTheBatchDialogAndTheTaskList) {
    TApp::SetArguments({}, QStringLiteral("/opt/bin/brindlewick"));
    TBrindlewick& app = TBrindlewick::Instance();
    app.ReplaceDatabase(TDBConvertApp::TDBSide::Source, QStringLiteral("Sqlite"));
    app.ReplaceDatabase(TDBConvertApp::TDBSide::Target, QStringLiteral("Sqlite"));
    {
        TMainForm form(app);
        form.AutoLogonOnShow = false;
        QStringList seen;
        WhenModalOf<TLogonBatchFileCreateDlg>([&](TLogonBatchFileCreateDlg* dialog) {
            seen << dialog->windowTitle() << Text(dialog, "lblSourceDBType") << Text(dialog, "lblDestDBType");
            Click(dialog, "btnCancel");
        });
        form.CreateBatchFile();
        TTaskListForm::InstallLauncher(
            [this] { return std::make_unique<TCronTaskScheduler>(Cron.Command(), Cron.StampFolder()); });
        WhenModalOf<TTaskListForm>([&](TTaskListForm* list) {
            seen << list->windowTitle();
            Click(list, "btnClose");
        });
        form.Action(QStringLiteral("actScheduledTasks"))->trigger();
        EXPECT_EQ(seen, QStringList({"Create Batch File", "SQLite (Source DB)", "SQLite (Target DB)",
                                     "Task Scheduler (Kestrelo Software)"}));
    }
    TApp::FreeInstance();
    TApp::SetArguments({});
}

// Saves pictures of the batch-file dialog, the task list and every page of the task wizard into the
// folder named by BW_SCREENSHOT_DIR (scripts/screenshots); skipped when it is not set.
TEST(ScreenshotTest, SavesTheBatchAndTaskWindows) {
    const QString folder = qEnvironmentVariable("BW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "BW_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    RegisterWindowClassesForTests();
    TUiRecorder ui;
    const auto save = [&](QWidget* window, const char* name) {
        window->show();
        QTest::qWait(100);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QLatin1String(name))));
    };
    auto source = MsSqlLogon();
    TSqliteDBLogonOption target;
    target.Database = QStringLiteral("/home/ann/data/warehouse.db");
    TLogonBatchFileCreator creator(source.get(), &target);
    std::unique_ptr<TBatchFileCreateDlg> dialog = creator.NewDialog();
    dialog->FillForSessionFile(QStringLiteral("/home/ann/sessions/daily orders.uld"));
    save(dynamic_cast<QWidget*>(dialog.get()), "batch-file-dialog.png");
    dynamic_cast<QWidget*>(dialog.get())->hide();

    TFakeCrontab cron;
    cron.SetTable(kUserLines);
    TCronTaskScheduler scheduler(cron.Command(), cron.StampFolder());
    TScheduledTask task;
    task.Name = QStringLiteral("daily orders");
    task.ApplicationName = QStringLiteral("/home/ann/sessions/daily orders.sh");
    task.Creator = QStringLiteral("ann");
    TTaskTrigger trigger;
    trigger.Type = TTaskTriggerType::Weekly;
    trigger.Start = QDateTime(QDate(2030, 1, 1), QTime(6, 30));
    trigger.WeekDays = 0x1F;
    task.Triggers = {trigger};
    scheduler.SaveTask(task);
    {
        TTaskListForm form(scheduler);
        Child<QTreeWidget>(&form, "ListView")->topLevelItem(2)->setSelected(true);
        save(&form, "task-list.png");
    }
    TNewTaskWizard wizard(scheduler);
    wizard.SetApplication(task.ApplicationName);
    wizard.show();
    save(&wizard, "task-wizard-1-program.png");
    wizard.next();
    save(&wizard, "task-wizard-2-name.png");
    for (const auto& [type, name] :
         {std::pair{TTaskTriggerType::OneTime, "task-wizard-3-once.png"}, {TTaskTriggerType::Daily, "task-wizard-3-daily.png"},
          {TTaskTriggerType::Weekly, "task-wizard-3-weekly.png"}, {TTaskTriggerType::Monthly, "task-wizard-3-monthly.png"}}) {
        wizard.SetTriggerType(type);
        wizard.next();
        save(&wizard, name);
        wizard.back();
    }
    wizard.next();
    wizard.next();
    save(&wizard, "task-wizard-4-account.png");
}
