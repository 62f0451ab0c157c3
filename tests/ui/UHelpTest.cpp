#include "UiTestSupport.h"

#include "app/UBrindlewick.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/UMainForm.h"
#include "wizard/UHelp.h"
#include "wizard/USetTableDlg.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
// Every topic a window opens is a page of the built manual that holds the topic's anchor, so that a
// renamed heading or page cannot leave a Help button pointing nowhere.
class HelpTopicTest : public ::testing::TestWithParam<QString> {};

TEST_P(HelpTopicTest, OpensAnExistingPageAtAnAnchorItHolds) {
    const QString topic = GetParam();
    const QUrl url = THelp::TopicUrl(topic);
    ASSERT_FALSE(url.isEmpty()) << "no manual in " << THelp::ManualFolders().join(QLatin1Char(' ')).toStdString();
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), page);
    EXPECT_EQ(url.fragment(), topic.section(QLatin1Char('#'), 1));
    if (url.hasFragment()) {
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(("id=\"" + url.fragment() + "\"").toUtf8())) << topic.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpTopicTest,
    ::testing::Values(THelp::MainWindow, THelp::ObjectTree, THelp::DataView, THelp::SqlEditor, THelp::CreateTable,
                      THelp::DatabaseInfo, THelp::LogWindow, THelp::LogonWindow, THelp::SqlServerLogon,
                      THelp::SqliteLogon, THelp::BatchFile, THelp::TaskList, THelp::TaskWizard, THelp::Contents,
                      THelp::WizardPageTopic(QStringLiteral("OpenTableDlg")),
                      THelp::WizardPageTopic(QStringLiteral("OpenQueryDlg")),
                      THelp::WizardPageTopic(QStringLiteral("SelectSourceDBSchemaDlg")),
                      THelp::WizardPageTopic(QStringLiteral("SetTableDlg")),
                      THelp::WizardPageTopic(QStringLiteral("SelectDestDBSchemaDlg")),
                      THelp::WizardPageTopic(QStringLiteral("ItemMapDlg")),
                      THelp::WizardPageTopic(QStringLiteral("SimpleSummaryDlg")),
                      THelp::WizardPageTopic(QStringLiteral("OutputAllDlg"))));

// The windows' Help buttons, menu item and F1 key hand the system opener the page of the window.
struct HelpWindowTest : ::testing::Test {
    void SetUp() override {
        RegisterWindowClassesForTests();
        TApp::SetArguments({}, QStringLiteral("/opt/bin/brindlewick"));
        App = &TBrindlewick::Instance();
    }
    void TearDown() override {
        TApp::FreeInstance();
        TApp::SetArguments({});
    }
    // The topic of the last address handed to the opener: its file name and its anchor.
    QString Opened() const {
        if (Urls.isEmpty())
            return {};
        const QUrl& url = Urls.last();
        return QFileInfo(url.toLocalFile()).fileName() + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString());
    }

    TBrindlewick* App = nullptr;
    QList<QUrl> Urls;
    // Whether a program takes what is handed to the opener.
    bool Taken = true;
    TSystemOpenerScope Opener{[this](const QUrl& url) {
        Urls << url;
        return Taken;
    }};
    TUiRecorder Recorder;
};

TEST_F(HelpWindowTest, HelpButtonsAndF1OpenThePageOfTheWindow) {
    // The main window's Help -> Content.
    TMainForm main(*App);
    main.AutoLogonOnShow = false;
    main.Action(QStringLiteral("actContent"))->trigger();
    EXPECT_EQ(Opened(), THelp::MainWindow);

    // The logon window: its Help button opens the page of the database type on the tab in front.
    QStringList seen;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
        ASSERT_NE(dialog, nullptr);
        for (const bool side : {true, false}) {
            dialog->findChild<QComboBox*>(side ? QStringLiteral("cbbSourceDBType") : QStringLiteral("cbbDestDBType"))
                ->setCurrentText(side ? QStringLiteral("SQL Server") : QStringLiteral("SQLite"));
            dialog->findChild<QTabWidget*>(QStringLiteral("pgcDB"))->setCurrentIndex(side ? 0 : 1);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnHelp")), Qt::LeftButton);
            seen << Opened();
        }
        dialog->reject();
    });
    main.Logon();
    EXPECT_EQ(seen, QStringList({THelp::SqlServerLogon, THelp::SqliteLogon}));

    // A wizard page: F1 opens its section of the wizard's page.
    TSetTableDlg page;
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTest::keyClick(&page, Qt::Key_F1);
    EXPECT_EQ(Opened(), QStringLiteral("wizard.html#set-table"));
}

TEST_F(HelpWindowTest, AHelpFileBesideTheProgramIsOpenedFirstAndAMissingManualIsSaid) {
    TTempFolder folder;
    THelp::Show(THelp::SqlServerLogon, folder.Path());
    EXPECT_TRUE(Urls.isEmpty());
    ASSERT_EQ(Recorder.Messages.size(), 1);
    EXPECT_TRUE(Recorder.Messages.last().startsWith(QStringLiteral("The manual is not installed.")));

    WriteFileBytes(folder.File(QStringLiteral("Help.chm")), "chm");
    THelp::Show(THelp::SqlServerLogon, folder.Path());
    ASSERT_EQ(Urls.size(), 1);
    EXPECT_EQ(QFileInfo(Urls.last().toLocalFile()).fileName(), QStringLiteral("Help.chm"));
}

// A desktop without a browser: Help says where the page is rather than doing nothing.
TEST_F(HelpWindowTest, WithoutAProgramToShowTheManualHelpSaysWhereThePageIs) {
    Taken = false;
    THelp::Show(THelp::SqlServerLogon);
    ASSERT_EQ(Urls.size(), 1);
    ASSERT_EQ(Recorder.Messages.size(), 1);
    EXPECT_TRUE(Recorder.Messages.last().startsWith(QStringLiteral("No program to show the manual was found")));
    EXPECT_TRUE(Recorder.Messages.last().endsWith(QDir::toNativeSeparators(Urls.last().toLocalFile()) +
                                                  QLatin1Char('#') + Urls.last().fragment()))
        << Recorder.Messages.last().toStdString();
}
} // namespace
