// The four page chains of the copy wizard walked forward and back on two databases: the values the
// pages keep, the options the session gets, the run and its rows, Stop, Cancel, and saving and
// reopening a session.

#include "wizard/WizardTestSupport.h"

#include "core/UExceptions.h"
#include "db/UDBLogon.h"
#include "log/UExceptionStat.h"
#include "platform/UIniFile.h"
#include "session/UConvertMiscOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UDestTableOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/USourceTableOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableSourceOptions.h"
#include "wizard/UWizardStepPanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

namespace {
class ConvertWizardTest : public TWizardTest {
protected:
    // The target table of the fixture's source tables.
    void CreateTarget(const QString& table) {
        ExecTarget(QStringLiteral("create table %1 (id integer, name varchar(40), amount decimal(10,2))")
                       .arg(table));
    }
    QStringList Ids(const QString& table) {
        return TargetRows(QStringLiteral("select id from %1 order by id").arg(table));
    }
    static QStringList Numbers(int from, int to) {
        QStringList ids;
        for (int i = from; i <= to; ++i)
            ids << QString::number(i);
        return ids;
    }
};
} // namespace

BW_DATABASE_TEST_SUITE(ConvertWizardTest);

TEST_P(ConvertWizardTest, TableToTableWalksForwardAndBackAndCopiesTheRows) {
    FillSource(QStringLiteral("orders"), 5);
    CreateTarget(QStringLiteral("orders"));
    TConvertWizard& wizard = Start(QStringLiteral("TableToTable"));
    TWizardDlg* source = wizard.SourcePage();
    ASSERT_EQ(Current(), source);
    EXPECT_EQ(source->windowTitle(), QStringLiteral("Source"));
    EXPECT_FALSE(source->BackButton()->isVisible());
    EXPECT_EQ(source->StepPanel()->Steps(), (TWizardStepPanel::TSteps{{"Source", "Open Source"},
                                                                      {"Target", "Set Target"},
                                                                      {"Summary", "Summary"},
                                                                      {"Convert", "Convert Data"}}));
    EXPECT_EQ(source->StepPanel()->CurrentStep(), 0);

    Choose("cbbSourceTable", QStringLiteral("orders"));
    auto* sample = Find<QTableWidget>(source, "grdData");
    EXPECT_EQ(Headers(sample), QStringList({"id", "name", "amount"}));
    EXPECT_EQ(sample->rowCount(), 5);

    Next();
    TWizardDlg* target = wizard.TargetPage();
    ASSERT_EQ(Current(), target);
    EXPECT_TRUE(target->BackButton()->isVisible());
    // The destination named like the source table is chosen, and the columns map by name.
    EXPECT_EQ(Text("cbbDestTable"), QStringLiteral("orders"));
    EXPECT_EQ(Text("cbbLoadType"), QStringLiteral("Append"));
    auto* fields = Find<QTableWidget>(target, "grdFields");
    EXPECT_EQ(Headers(fields),
              QStringList({"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"}));
    EXPECT_TRUE(fields->isColumnHidden(4));
    EXPECT_EQ(Column(fields, 1), QStringList({"id", "name", "amount"}));
    EXPECT_EQ(Column(fields, 2), QStringList({"id", "name", "amount"}));
    EXPECT_EQ(Column(fields, 4), QStringList({"NULL", "NULL", "NULL"}));

    // Back keeps the source page's values; going forward again keeps the map.
    Back();
    ASSERT_EQ(Current(), source);
    EXPECT_EQ(Text("cbbSourceTable"), QStringLiteral("orders"));
    Next();
    ASSERT_EQ(Current(), target);
    EXPECT_EQ(Column(fields, 2), QStringList({"id", "name", "amount"}));

    Next();
    ASSERT_EQ(Current(), wizard.SummaryPage());
    EXPECT_TRUE(Text("memSummary").startsWith(QStringLiteral("From : DB: ")));
    EXPECT_EQ(Text("cbbConvertRows"), QStringLiteral("All"));
    EXPECT_FALSE(Find<QSpinBox>(Current(), "edtConvertRows")->isVisible());
    EXPECT_EQ(Text("edtLogFile"), TConvertMiscOptions::DefaultLogFileName());

    Next();
    TConvertDlg* run = wizard.ConvertPage();
    ASSERT_EQ(Current(), run);
    EXPECT_EQ(Ids(QStringLiteral("orders")), Numbers(1, 5));
    const QStringList lines = OutputLines();
    EXPECT_EQ(lines.value(0), QStringLiteral("Converting..."));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total Convert Records: 5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("End Convert")));
    // The page ends with what the run came to.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              QStringList({"Rows written: 5", "Rows refused: 0", "Outcome: Success"}));
    EXPECT_EQ(Find<QProgressBar>(run, "pbConvert")->value(), Find<QProgressBar>(run, "pbConvert")->maximum());
    // After the run every button but Stop is enabled.
    EXPECT_FALSE(run->StopButton()->isEnabled());
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(run->BackButton()), static_cast<QAbstractButton*>(run->CloseButton()),
          static_cast<QAbstractButton*>(run->SaveSessionButton()),
          static_cast<QAbstractButton*>(run->ViewButton())})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // The session's options are what the pages show.
    TConvertSession& session = wizard.Session();
    auto* item = dynamic_cast<TTableSourceOptions*>(session.SourceSet()->Item());
    auto* dest = dynamic_cast<TTableDestOptions*>(session.DestSet()->Item());
    ASSERT_TRUE(item && dest);
    EXPECT_EQ(item->Table()->SourceTable, QStringLiteral("orders"));
    EXPECT_EQ(item->Columns, QList<int>({0, 1, 2}));
    EXPECT_EQ(dest->Table()->DestTable, QStringLiteral("orders"));
    EXPECT_EQ(dest->Table()->LoadType, QStringLiteral("Append"));
    EXPECT_EQ(dest->Table()->SaveTo, QStringLiteral("Database Table"));
    EXPECT_EQ(dest->DestFields, QStringList({"id", "name", "amount"}));
    EXPECT_EQ(session.MiscOptions()->LogFile, TConvertMiscOptions::DefaultLogFileName());

    // View shows the destination's rows.
    Click("btnView");
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("select * from "))) << Shown[0].toStdString();

    // Closing a changed session asks; No closes every page without saving.
    Click("btnClose");
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith(QStringLiteral("Save changed session now?\r\nFrom : ")));
    EXPECT_TRUE(SaveRequests.isEmpty());
    EXPECT_TRUE(wizard.Finished());
    EXPECT_EQ(Current(), nullptr);
}

TEST_P(ConvertWizardTest, QueryToTableMapsTheShownQueryAndCopiesItsRows) {
    FillSource(QStringLiteral("src"), 6);
    ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40))"));
    TConvertWizard& wizard = Start(QStringLiteral("QueryToTable"));
    auto* sql = Find<QPlainTextEdit>(Current(), "edtSql");
    // Blanks only are no query.
    QTest::keyClicks(sql, QStringLiteral("   "));
    Next();
    EXPECT_EQ(Messages, QStringList({"Please input query."}));
    sql->clear();
    QTest::keyClicks(sql, QStringLiteral("select id, name from src where id <= 3"));
    Click("btnGetFields");
    auto* sample = Find<QTableWidget>(Current(), "grdData");
    EXPECT_EQ(Headers(sample), QStringList({"id", "name"}));
    EXPECT_EQ(sample->rowCount(), 3);

    // A query changed after Show Data is the one the target page maps.
    sql->clear();
    QTest::keyClicks(sql, QStringLiteral("select id from src where id <= 4"));
    Next();
    ASSERT_EQ(Current(), wizard.TargetPage());
    Choose("cbbDestTable", QStringLiteral("dst"));
    auto* fields = Find<QTableWidget>(Current(), "grdFields");
    EXPECT_EQ(Column(fields, 1), QStringList({"id"}));
    EXPECT_EQ(Column(fields, 2), QStringList({"id"}));
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.ConvertPage());
    EXPECT_EQ(Ids(QStringLiteral("dst")), Numbers(1, 4));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from dst where name is null")), QStringList({"4"}));
}

TEST_P(ConvertWizardTest, TableSetToTableCopiesEverySelectedTableIntoOne) {
    FillSource(QStringLiteral("part1"), 2);
    FillSource(QStringLiteral("part2"), 3);
    CreateTarget(QStringLiteral("whole"));
    TConvertWizard& wizard = Start(QStringLiteral("TableSetToTable"));
    TWizardDlg* source = wizard.SourcePage();
    EXPECT_EQ(source->windowTitle(), QStringLiteral("Open Source"));
    EXPECT_EQ(source->StepPanel()->Steps().value(0),
              (std::pair<QString, QString>{"Open Source", "Open Source Set"}));
    auto* tables = Find<QTableWidget>(source, "grdTableList");
    EXPECT_EQ(Column(tables, 1), QStringList({"part1", "part2"}));
    Click("btnSelectNone");
    Next();
    EXPECT_EQ(Messages, QStringList({"Please select items."}));
    ASSERT_EQ(Current(), source);
    Click("btnSelectAll");
    Next();
    ASSERT_EQ(Current(), wizard.TargetPage());
    Choose("cbbDestTable", QStringLiteral("whole"));
    EXPECT_EQ(Column(Find<QTableWidget>(Current(), "grdFields"), 2), QStringList({"id", "name", "amount"}));
    Next();
    ASSERT_EQ(Current(), wizard.SummaryPage());
    Next();
    ASSERT_EQ(Current(), wizard.ConvertPage());
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from whole")), QStringList({"5"}));
    EXPECT_TRUE(OutputLines().contains(QStringLiteral("Succeeded 2 tables")));
}

TEST_P(ConvertWizardTest, TableSetToTableSetMapsCreatesAndCopiesEveryTable) {
    FillSource(QStringLiteral("alpha"), 2);
    FillSource(QStringLiteral("beta"), 3);
    CreateTarget(QStringLiteral("beta"));
    TConvertWizard& wizard = Start(QStringLiteral("TableSetToTableSet"));
    Next();
    ASSERT_EQ(Current(), wizard.TargetPage());
    EXPECT_EQ(Current()->windowTitle(), QStringLiteral("Target"));
    EXPECT_EQ(Text("rbReplace"), QStringLiteral("Replace"));
    Next();
    ASSERT_EQ(Current(), wizard.MapPage());
    EXPECT_EQ(Current()->windowTitle(), QStringLiteral("Map"));
    auto* map = Find<QTableWidget>(Current(), "grdTables");
    EXPECT_EQ(Headers(map),
              QStringList({"Include", "Source Item", "Destination Item", "Fields", "Result", "Rows"}));
    EXPECT_EQ(Column(map, 1), QStringList({"alpha", "beta"}));
    EXPECT_EQ(Column(map, 2), QStringList({"To Be Created", "beta"}));
    EXPECT_TRUE(map->isColumnHidden(0) && map->isColumnHidden(4) && map->isColumnHidden(5));
    // A table to be created has no columns to map yet.
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, map->visualItemRect(map->item(0, 3)).center());
    EXPECT_EQ(Messages, QStringList({"You need choice a destination item before config fields."}));
    // Back from the map page reaches the target page with its values.
    Back();
    ASSERT_EQ(Current(), wizard.TargetPage());
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.SummaryPage());
    Next();
    TConvertDlg* run = wizard.ConvertPage();
    ASSERT_EQ(Current(), run);
    EXPECT_EQ(run->ViewButton()->text(), QStringLiteral("View Last"));
    EXPECT_EQ(Ids(QStringLiteral("alpha")), Numbers(1, 2));
    EXPECT_EQ(Ids(QStringLiteral("beta")), Numbers(1, 3));
    // The map page shows each table's outcome and the name a table was created under.
    EXPECT_EQ(Column(map, 4), QStringList({"Success", "Success"}));
    EXPECT_EQ(Column(map, 5), QStringList({"2", "3"}));
    EXPECT_EQ(Column(map, 2), QStringList({"alpha", "beta"}));
    EXPECT_FALSE(map->isColumnHidden(4));
}

TEST_P(ConvertWizardTest, StopEndsTheRunAfterTheCurrentRowAndLeavesCloseEnabled) {
    FillSource(QStringLiteral("big"), 120);
    CreateTarget(QStringLiteral("big"));
    TConvertWizard& wizard = Start(QStringLiteral("TableToTable"));
    Choose("cbbSourceTable", QStringLiteral("big"));
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.SummaryPage());
    TConvertDlg* run = wizard.ConvertPage();
    bool stopEnabled = false;
    bool othersDisabled = false;
    QString titleDuringStop;
    // The click reaches the run page while the copy runs on this thread, between two rows.
    QTimer::singleShot(0, run, [&] {
        stopEnabled = run->StopButton()->isEnabled();
        othersDisabled = !run->CloseButton()->isEnabled() && !run->BackButton()->isEnabled() &&
                         !run->SaveSessionButton()->isEnabled() && !run->ViewButton()->isEnabled();
        Click("btnStop", run);
        titleDuringStop = QGuiApplication::applicationDisplayName();
    });
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brindlewick"));
    Next();
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(othersDisabled);
    EXPECT_TRUE(OutputLines().contains(QStringLiteral("Stopped")));
    EXPECT_TRUE(run->CloseButton()->isEnabled());
    // The title Stop gave the program lasted only as long as the run.
    EXPECT_EQ(titleDuringStop, QStringLiteral("BrindlewickConvert Stop"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Brindlewick"));
    QGuiApplication::setApplicationDisplayName(QString());
    const int copied = TargetRows(QStringLiteral("select count(*) from big")).value(0).toInt();
    EXPECT_GE(copied, 1);
    EXPECT_LT(copied, 120);
    // The bar stands where the run stopped, and the page says so.
    auto* bar = Find<QProgressBar>(run, "pbConvert");
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(OutputLines().value(OutputLines().size() - 1), QStringLiteral("Outcome: Stopped"));
    EXPECT_TRUE(OutputLines().contains(QStringLiteral("Rows written: ") + QString::number(copied)));
}

TEST_P(ConvertWizardTest, CancelOnAnyPageClosesEveryPageWithoutRunning) {
    FillSource(QStringLiteral("orders"), 3);
    CreateTarget(QStringLiteral("orders"));
    for (int pages = 1; pages <= 3; ++pages) {
        SCOPED_TRACE(pages);
        TConvertWizard& wizard = Start(QStringLiteral("TableToTable"));
        Choose("cbbSourceTable", QStringLiteral("orders"));
        for (int i = 1; i < pages; ++i)
            Next();
        Click("btnCancel");
        EXPECT_TRUE(wizard.Finished());
        EXPECT_EQ(Current(), nullptr);
    }
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_EQ(Ids(QStringLiteral("orders")), QStringList());
}

TEST_P(ConvertWizardTest, ASavedTableSetSessionReopensAtItsSummaryAndRunsFromTheCommandLineAlike) {
    FillSource(QStringLiteral("alpha"), 2);
    FillSource(QStringLiteral("beta"), 3);
    CreateTarget(QStringLiteral("beta"));
    Start(QStringLiteral("TableSetToTableSet"));
    Next();
    Next();
    Next();
    Next();
    ASSERT_EQ(Current(), Wizard().ConvertPage());
    SaveAs = Folder().File(QStringLiteral("tables.ula"));
    Click("btnSaveConfig");
    ASSERT_TRUE(QFile::exists(SaveAs));
    EXPECT_EQ(SaveRequests.size(), 1);

    TConvertWizard& reopened = Open(SaveAs);
    ASSERT_EQ(Current(), reopened.SummaryPage());
    EXPECT_EQ(Current()->windowTitle(), QStringLiteral("Summary"));
    Back();
    ASSERT_EQ(Current(), reopened.MapPage());
    auto* map = Find<QTableWidget>(Current(), "grdTables");
    EXPECT_EQ(Column(map, 1), QStringList({"alpha", "beta"}));
    EXPECT_EQ(Column(map, 2), QStringList({"alpha", "beta"}));
    Next();
    // A change on the summary page, run and saved again over the same file: the two tables are copied
    // at once.
    Find<QSpinBox>(Current(), "edtErrorsToAllow")->setValue(7);
    auto* parallel = Find<QSpinBox>(Current(), "edtParallel");
    EXPECT_EQ(parallel->value(), 1);
    EXPECT_EQ(parallel->minimum(), 1);
    parallel->setValue(3);
    Next();
    const QStringList wizardRows =
        TargetRows(QStringLiteral("select id from alpha union all select id from beta"));
    EXPECT_TRUE(OutputLines().contains(QStringLiteral("Copying up to 2 tables at once.")));
    EXPECT_TRUE(OutputLines().contains(QStringLiteral("Succeeded 2 tables")));
    EXPECT_EQ(Column(map, 4), QStringList({"Success", "Success"}));
    Click("btnSaveConfig");
    EXPECT_TRUE(QFile::exists(SaveAs + QStringLiteral(".bak")));
    const std::unique_ptr<TConvertSession> saved = Load(SaveAs);
    EXPECT_EQ(saved->MiscOptions()->ErrorsToAllow, 7);
    EXPECT_EQ(saved->MiscOptions()->Parallel, 3);
    Open(SaveAs);
    EXPECT_EQ(Find<QSpinBox>(Current(), "edtParallel")->value(), 3);

    // The command line's road over the same file copies the same rows.
    ExecTarget(QStringLiteral("delete from alpha"));
    ExecTarget(QStringLiteral("delete from beta"));
    const TSessionRun run = RunFile(SaveAs);
    EXPECT_TRUE(run.AllSucceeded);
    EXPECT_EQ(TargetRows(QStringLiteral("select id from alpha union all select id from beta")), wizardRows);
}

TEST_P(ConvertWizardTest, AnUnchangedReopenedSessionClosesWithoutAQuestion) {
    FillSource(QStringLiteral("orders"), 2);
    CreateTarget(QStringLiteral("orders"));
    Start(QStringLiteral("TableToTable"));
    Choose("cbbSourceTable", QStringLiteral("orders"));
    Next();
    Next();
    Next();
    SaveAs = Folder().File(QStringLiteral("orders.uld"));
    Click("btnSaveConfig");
    ASSERT_TRUE(QFile::exists(SaveAs));
    Open(SaveAs);
    Next();
    ASSERT_EQ(Current(), Wizard().ConvertPage());
    Click("btnClose");
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(Wizard().Finished());
}

TEST_P(ConvertWizardTest, AnOpenedSessionRunsOnlyWhenEveryPageWouldLetItThrough) {
    FillSource(QStringLiteral("src"), 2);
    CreateTarget(QStringLiteral("dst"));
    // An Update without its key loads, but the target page would refuse it.
    const QString file = WriteSession(QStringLiteral("update.uld"),
                                      {"ConvertType=TableToTable", "SourceType=Table", "DestType=Table",
                                       "SourceTable=src", "DestTable=dst", "LoadType=2"});
    Open(file);
    ASSERT_EQ(Current(), Wizard().SummaryPage());
    Next();
    EXPECT_EQ(Messages, QStringList({"select update key"}));
    EXPECT_EQ(Current(), Wizard().SummaryPage());
    EXPECT_EQ(Ids(QStringLiteral("dst")), QStringList());
}

TEST_P(ConvertWizardTest, TheMainWindowsRunnerOpensAFreshWizardOrASessionAtItsSummaryAndReturnsWhenItEnds) {
    FillSource(QStringLiteral("orders"), 2);
    CreateTarget(QStringLiteral("orders"));
    const QString file = WriteSession(QStringLiteral("orders.uld"),
                                      {"ConvertType=TableToTable", "SourceType=Table", "DestType=Table",
                                       "SourceTable=orders", "DestTable=orders", "LoadType=0"});
    QWidget owner;
    owner.show();
    struct TCase {
        QString ConvertType;
        QString SessionFile;
        QString FirstPage;
    };
    for (const TCase& item : {TCase{QStringLiteral("QueryToTable"), QString(), QStringLiteral("Source")},
                              TCase{QString(), file, QStringLiteral("Summary")}}) {
        SCOPED_TRACE(item.FirstPage.toStdString());
        // The runner waits until the wizard ends: the page on screen is looked at and cancelled from
        // inside its wait.
        QString shown;
        bool aboveOwner = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* page = qobject_cast<TWizardDlg*>(window); page && page->isVisible()) {
                    shown = page->windowTitle();
                    aboveOwner = page->windowHandle() &&
                                 page->windowHandle()->transientParent() == owner.windowHandle();
                    Click("btnCancel", page);
                }
        });
        RunConvertWizard(item.ConvertType, item.SessionFile, &owner);
        EXPECT_EQ(shown, item.FirstPage);
        EXPECT_TRUE(aboveOwner);
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Ids(QStringLiteral("orders")), QStringList());
}

TEST_P(ConvertWizardTest, ASaveThatFailsOnClosingKeepsTheWizardOpenAndSaysWhy) {
    FillSource(QStringLiteral("src"), 2);
    ExecTarget(QStringLiteral("create table dst (id integer)"));
    TConvertWizard& wizard = Start(QStringLiteral("QueryToTable"));
    auto* sql = Find<QPlainTextEdit>(Current(), "edtSql");
    sql->setPlainText(QStringLiteral("select id from src"));
    Click("btnGetFields");
    Next();
    Choose("cbbDestTable", QStringLiteral("dst"));
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.ConvertPage());
    ASSERT_EQ(Ids(QStringLiteral("dst")), QStringList({"1", "2"}));
    AnswerYes = true;
    // A folder stands where the session file should be: the name passes the dialog, the write fails.
    SaveAs = Folder().File(QStringLiteral("long.ulq"));
    ASSERT_TRUE(QDir().mkpath(SaveAs));
    Click("btnClose");
    EXPECT_EQ(Questions.size(), 1);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Cannot write file"))) << Messages[0].toStdString();
    EXPECT_FALSE(wizard.Finished());
    EXPECT_EQ(Current(), wizard.ConvertPage());
    // Answering No closes it.
    AnswerYes = false;
    Click("btnClose");
    EXPECT_TRUE(wizard.Finished());
}

TEST_P(ConvertWizardTest, TheCloseQuestionComesOnlyForAChangedSessionAndClosesOnlyAfterASaveOrNo) {
    FillSource(QStringLiteral("orders"), 2);
    CreateTarget(QStringLiteral("orders"));
    const QString saved = Folder().File(QStringLiteral("orders.uld"));
    enum class TState { New, Saved, Opened, OpenedAndChanged };
    enum class TReply { Yes, No, Cancel, YesThenCancelTheSaveDialog };
    struct TCase {
        TState State;
        TReply Reply;
        bool Asked;
        bool Closes;
        bool Saves;
    };
    const TCase cases[] = {
        {TState::Saved, TReply::Cancel, false, true, false},
        {TState::Opened, TReply::Cancel, false, true, false},
        {TState::New, TReply::Yes, true, true, true},
        {TState::New, TReply::No, true, true, false},
        {TState::New, TReply::Cancel, true, false, false},
        {TState::New, TReply::YesThenCancelTheSaveDialog, true, false, false},
        {TState::OpenedAndChanged, TReply::Yes, true, true, true},
        {TState::OpenedAndChanged, TReply::Cancel, true, false, false},
    };
    int n = 0;
    for (const TCase& item : cases) {
        SCOPED_TRACE(++n);
        AnswerYes = false;
        AnswerCancel = false;
        SaveAs.clear();
        if (item.State == TState::New || item.State == TState::Saved) {
            Start(QStringLiteral("TableToTable"));
            Choose("cbbSourceTable", QStringLiteral("orders"));
            Next();
            Next();
        } else {
            Open(saved);
            if (item.State == TState::OpenedAndChanged)
                Find<QSpinBox>(Current(), "edtErrorsToAllow")->setValue(9);
        }
        Next();
        ASSERT_EQ(Current(), Wizard().ConvertPage());
        if (item.State == TState::Saved) {
            SaveAs = saved;
            Click("btnSaveConfig");
            ASSERT_TRUE(QFile::exists(saved));
            // The dialog tested the name by creating the file empty: nothing to back up.
            EXPECT_FALSE(QFile::exists(saved + QStringLiteral(".bak")));
        }
        Questions.clear();
        SaveRequests.clear();
        const QString answerFile = Folder().File(QStringLiteral("answer%1.uld").arg(n));
        AnswerYes = item.Reply == TReply::Yes || item.Reply == TReply::YesThenCancelTheSaveDialog;
        AnswerCancel = item.Reply == TReply::Cancel;
        SaveAs = item.Reply == TReply::Yes ? answerFile : QString();
        Click("btnClose");
        EXPECT_EQ(Questions.size(), item.Asked ? 1 : 0) << Questions.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Wizard().Finished(), item.Closes);
        EXPECT_EQ(QFile::exists(answerFile), item.Saves);
        if (item.Saves) {
            // What was just saved closes without another word.
            EXPECT_EQ(SaveRequests.size(), 1);
        }
        if (!item.Closes) {
            EXPECT_EQ(Current(), Wizard().ConvertPage());
            AnswerCancel = false;
            AnswerYes = false;
            Click("btnClose");
            EXPECT_TRUE(Wizard().Finished());
        }
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(ConvertWizardTest, ASessionOfEachKindSavedFromTheWizardKeepsItsLogonsAndRunsAgain) {
    FillSource(QStringLiteral("orders"), 3);
    CreateTarget(QStringLiteral("orders"));
    struct TCase {
        QString Kind;
        QString File;
    };
    for (const TCase& item : {TCase{QStringLiteral("TableToTable"), QStringLiteral("t.uld")},
                              TCase{QStringLiteral("QueryToTable"), QStringLiteral("q.ulq")},
                              TCase{QStringLiteral("TableSetToTable"), QStringLiteral("s.uls")},
                              TCase{QStringLiteral("TableSetToTableSet"), QStringLiteral("a.ula")}}) {
        SCOPED_TRACE(item.Kind.toStdString());
        Start(item.Kind);
        if (item.Kind == QStringLiteral("QueryToTable")) {
            QTest::keyClicks(Find<QPlainTextEdit>(Current(), "edtSql"), QStringLiteral("select id, name, amount from orders"));
            Click("btnGetFields");
        } else if (item.Kind == QStringLiteral("TableToTable")) {
            Choose("cbbSourceTable", QStringLiteral("orders"));
        }
        Next();
        if (item.Kind != QStringLiteral("TableSetToTableSet"))
            Choose("cbbDestTable", QStringLiteral("orders"));
        while (Current() != Wizard().ConvertPage() && Current() != nullptr)
            Next();
        ASSERT_EQ(Current(), Wizard().ConvertPage()) << Messages.join(QLatin1Char('\n')).toStdString();
        SaveAs = Folder().File(item.File);
        Click("btnSaveConfig");
        ASSERT_TRUE(QFile::exists(SaveAs));
        const TIniFile ini(SaveAs);
        for (const QString& section : {QStringLiteral("SourceDB"), QStringLiteral("TargetDB")}) {
            SCOPED_TRACE(section.toStdString());
            ASSERT_TRUE(ini.SectionExists(section));
            // The command line logs on from the section as it does from a batch file's.
            TDBLogon logon(section == QStringLiteral("SourceDB") ? SourceDB().DBType() : TargetDB().DBType());
            if (IsSqlite()) {
                EXPECT_TRUE(logon.LogonByIni(SaveAs, section));
                logon.Disconnect();
            } else {
                // Saved without Save Password: the password is not in the file, and the logon says so.
                EXPECT_TRUE(ini.ReadString(section, QStringLiteral("Password")).isEmpty());
                try {
                    logon.LogonByIni(SaveAs, section);
                    ADD_FAILURE() << "logged on without a password";
                } catch (const Exception& error) {
                    EXPECT_TRUE(error.Message().contains(QStringLiteral("holds no password")))
                        << error.Message().toStdString();
                }
            }
        }
        const int before = TargetRows(QStringLiteral("select count(*) from orders")).value(0).toInt();
        Open(SaveAs);
        ASSERT_EQ(Current(), Wizard().SummaryPage());
        Next();
        ASSERT_EQ(Current(), Wizard().ConvertPage()) << Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(OutputLines().value(OutputLines().size() - 1), QStringLiteral("Outcome: Success"));
        // A map of tables replaces by default; the others append.
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from orders")).value(0).toInt(),
                  item.Kind == QStringLiteral("TableSetToTableSet") ? 3 : before + 3);
    }
}

TEST_P(ConvertWizardTest, ManyTablesMapsStayAcrossTargetChangesAndBackAndNext) {
    FillSource(QStringLiteral("alpha"), 2);
    FillSource(QStringLiteral("beta"), 3);
    CreateTarget(QStringLiteral("beta"));
    CreateTarget(QStringLiteral("gamma"));
    TConvertWizard& wizard = Start(QStringLiteral("TableSetToTableSet"));
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.MapPage());
    auto* map = Find<QTableWidget>(Current(), "grdTables");
    ASSERT_EQ(Column(map, 2), QStringList({"To Be Created", "beta"}));
    // The person sends alpha to gamma and leaves out beta's name column.
    map->item(0, 2)->setText(QStringLiteral("gamma"));
    auto* maps = dynamic_cast<TTableItemMapDestColumnOptions*>(
        dynamic_cast<TNToNItemMapOptions*>(wizard.Session().ItemMap())->DestColumns());
    ASSERT_NE(maps, nullptr);
    const QString edited = QStringLiteral("-1;id;id;;0|0;name;name;;0|-1;amount;amount;;0");
    maps->SetFieldsMap(QStringLiteral("beta"), edited);
    const QString alphaMap = maps->FieldsMapOf(QStringLiteral("alpha"));
    EXPECT_FALSE(alphaMap.isEmpty());

    // Another import type on the target page, then Back to the source page and Next all the way.
    Back();
    Click("rbAppend");
    Next();
    EXPECT_EQ(Column(map, 2), QStringList({"gamma", "beta"}));
    EXPECT_EQ(maps->FieldsMapOf(QStringLiteral("beta")), edited);
    Back();
    Back();
    ASSERT_EQ(Current(), wizard.SourcePage());
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.MapPage());
    EXPECT_EQ(Column(map, 2), QStringList({"gamma", "beta"}));
    EXPECT_EQ(maps->FieldsMapOf(QStringLiteral("beta")), edited);
    EXPECT_EQ(maps->FieldsMapOf(QStringLiteral("alpha")), alphaMap);
    Next();
    Next();
    ASSERT_EQ(Current(), wizard.ConvertPage());
    EXPECT_EQ(Ids(QStringLiteral("gamma")), Numbers(1, 2));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from beta where name is null")), QStringList({"3"}));
}

TEST_P(ConvertWizardTest, RowsRefusedWithinTheAllowanceEndTheRunPageWithoutAnErrorReport) {
    FillSource(QStringLiteral("orders"), 3);
    ExecTarget(QStringLiteral("create table orders (id integer primary key, name varchar(40), amount decimal(10,2))"));
    ExecTarget(QStringLiteral("insert into orders values (2, 'there', 1)"));
    QStringList reports;
    TExceptionStat::Start();
    TExceptionStat::SetReportHandler([&](const QString& text) { reports << text; });
    TConvertWizard& wizard = Start(QStringLiteral("TableToTable"));
    Choose("cbbSourceTable", QStringLiteral("orders"));
    Next();
    Next();
    Find<QSpinBox>(Current(), "edtErrorsToAllow")->setValue(5);
    Next();
    TConvertDlg* run = wizard.ConvertPage();
    ASSERT_EQ(Current(), run);
    const QStringList lines = OutputLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Rows written: 2"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Rows refused: 1")));
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("Outcome: Partly"));
    const qsizetype bad = lines.indexOf(QRegularExpression(QStringLiteral("^Bad file: .+")));
    ASSERT_GE(bad, 0);
    // Every row was read: the bar stands at its end although one was refused.
    auto* bar = Find<QProgressBar>(run, "pbConvert");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(Find<QLabel>(run, "lblPercent")->text(), QStringLiteral("100 %"));
    // The message label links the bad file to the program's own viewer.
    auto* message = Find<QLabel>(run, "lblMessage");
    EXPECT_TRUE(message->text().contains(QStringLiteral("<a href=")));
    const QString file = wizard.ConvertPage()->findChild<QLabel*>(QStringLiteral("lblMessage"))->text().section(
        QLatin1Char('"'), 1, 1);
    Q_EMIT message->linkActivated(file);
    EXPECT_EQ(Shown, QStringList{file});
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    TExceptionStat::SetReportHandler({});
    TExceptionStat::Stop();
}
