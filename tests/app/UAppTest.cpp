/*
 * Tests the application singleton: how the app name comes from the executable path, what the
 * static accessors throw before an instance exists, what construction publishes into the global
 * stores and what freeing clears, and how the argument list chooses a command-line run or a
 * session file to open. The fixture sets an empty argument list with an executable path before
 * each test. It frees the instance and clears the arguments afterwards, so every TEST_F starts
 * with no instance. The last test starts the built binary as a child process instead of
 * constructing the app in the test process.
 */
#include "common/BwTestEnvironment.h"

#include "app/UBrindlewick.h"
#include "core/UExceptions.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "session/UConvertGlobalStore.h"
#include "session/UDBConvertGlobalStore.h"
#include "session/URowfarerSessionObjectFactory.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {
// Returns the Message of an Exception that f throws, or "<no error>" when f returns normally, so a
// call that fails to throw shows up as a text mismatch. Exceptions of other types are not caught
// and leave the test.
QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

struct AppTest : ::testing::Test {
    // The path gives the app name "brindlewick" checked later, and the empty list makes a plain
    // Instance() a run that is not from the command line.
    void SetUp() override { TApp::SetArguments({}, QStringLiteral("/opt/bin/brindlewick")); }
    // Freeing here keeps a singleton from one test out of the next; it is also reached after a
    // test has already freed the instance itself.
    void TearDown() override {
        TApp::FreeInstance();
        TApp::SetArguments({});
    }
};
} // namespace

// The trailing ".exe" is dropped only in lower case, so "COPY.EXE" stays whole; in
// "my.exe.tool.exe" it is the first ".exe" that goes, giving "my.tool.exe". The folders of the
// path are always dropped.
TEST(AppNameTest, FirstExeIsRemovedCaseSensitively) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/Programs/Brindlewick.exe", "Brindlewick"},
        {"/usr/bin/brindlewick", "brindlewick"},
        {"C:/x/COPY.EXE", "COPY.EXE"},
        {"C:/x/my.exe.tool.exe", "my.tool.exe"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(TApp::AppNameFromExecutable(QString::fromLatin1(path)), QString::fromLatin1(name)) << path;
}

// Each accessor names its own class in its text, and IsGuiRun answers false rather than throwing
// when there is no instance.
TEST_F(AppTest, AccessorsFailWithTheirTextsBeforeConstruction) {
    EXPECT_EQ(MessageOf([] { TApp::Instance(); }), QStringLiteral("TApp not create."));
    EXPECT_EQ(MessageOf([] { TConvertApp::ConvertInstance(); }), QStringLiteral("TConvertApp not create."));
    EXPECT_EQ(MessageOf([] { TDBConvertApp::DBConvertInstance(); }), QStringLiteral("TDBConvertApp not create."));
    EXPECT_FALSE(TApp::IsGuiRun());
}

// The first Instance() call constructs the app and the second returns the same object. Both
// database types are "MsSql", yet source and target are still two distinct objects.
TEST_F(AppTest, ConstructionPublishesTwoSeparateDatabasesAndDestructionClearsThem) {
    TBrindlewick& app = TBrindlewick::Instance();
    EXPECT_EQ(&TBrindlewick::Instance(), &app);
    EXPECT_EQ(app.AppName, QStringLiteral("brindlewick"));
    EXPECT_EQ(app.SourceDBType, QStringLiteral("MsSql"));
    EXPECT_EQ(app.TargetDBType, QStringLiteral("MsSql"));
    ASSERT_NE(app.SourceDB(), nullptr);
    ASSERT_NE(app.TargetDB(), nullptr);
    EXPECT_NE(app.SourceDB(), app.TargetDB());
    EXPECT_EQ(UDBGlobalStore::SourceDB, app.SourceDB());
    EXPECT_EQ(UDBGlobalStore::TargetDB, app.TargetDB());
    EXPECT_EQ(UDBConvertGlobalStore::SourceConvertFactory, app.SourceConvertFactory());
    EXPECT_EQ(UDBConvertGlobalStore::TargetConvertFactory, app.TargetConvertFactory());
    EXPECT_NE(app.SessionManager(), nullptr);
    EXPECT_NE(dynamic_cast<TRowfarerSessionObjectFactory*>(app.SessionObjectFactory()), nullptr);
    EXPECT_EQ(UConvertGlobalStore::SessionObjectFactory, app.SessionObjectFactory());
    EXPECT_NE(app.BatchFileCreator(), nullptr);
    EXPECT_EQ(&TDBConvertApp::DBConvertInstance(), &app);
    EXPECT_FALSE(app.IsCommandLineRun());
    EXPECT_FALSE(TApp::IsGuiRun());

    // Before any logon: three lines, and no database information.
    EXPECT_EQ(app.GetSystemInfo().split(QStringLiteral("\r\n")).size(), 3);
    EXPECT_TRUE(app.GetSystemInfo().contains(QStringLiteral("\r\nSystem Language: ")));
    EXPECT_TRUE(app.GetSystemInfo().contains(QStringLiteral("\r\nSystem Decimal Separator: ")));
    EXPECT_EQ(app.SourceDatabaseInfo(), QString());

    // Freeing resets the global store pointers to null; the fixture's TearDown then frees a second
    // time.
    TApp::FreeInstance();
    EXPECT_FALSE(TApp::Exists());
    EXPECT_EQ(UDBGlobalStore::SourceDB, nullptr);
    EXPECT_EQ(UDBGlobalStore::TargetDB, nullptr);
    EXPECT_EQ(UDBConvertGlobalStore::SourceConvertFactory, nullptr);
}

// Even an argument the program does not know makes the run a command-line run.
TEST_F(AppTest, AnyArgumentMeansCommandLineRun) {
    TApp::SetArguments({QStringLiteral("whatever")}, QStringLiteral("/opt/bin/brindlewick"));
    EXPECT_TRUE(TBrindlewick::Instance().IsCommandLineRun());
}

// A file manager starts the program with the session file the user opened: that alone asks for the
// window; every other argument list is a command-line run.
TEST_F(AppTest, ASessionFileAloneOpensTheWindow) {
    // All four files get the same content, so the cases differ only in name: the case of the
    // extension, the extension itself, and a name that looks like "name=value".
    TTempFolder folder;
    for (const char* name : {"people.uld", "people.ULD", "notes.txt", "session=x.uld"})
        WriteFileBytes(folder.File(QString::fromLatin1(name)), "[Load]\r\n");
    const QString session = folder.File(QStringLiteral("people.uld"));
    // Relative paths are taken from the folder the program runs in.
    const QString previous = QDir::currentPath();
    // With the folder current, the relative "people.uld" resolves to the file written there; the
    // previous folder is restored once the loop has finished.
    QDir::setCurrent(folder.Path());
    const struct {
        QStringList Arguments;
        QString ToOpen;
    } cases[] = {
        {{session}, session},
        {{QStringLiteral("people.uld")}, session},
        // A file named like an argument is still the argument.
        {{QStringLiteral("session=x.uld")}, QString()},
        {{session, QStringLiteral("logfile=run.log")}, QString()},
        {{folder.File(QStringLiteral("missing.uld"))}, QString()},
        {{folder.File(QStringLiteral("people.ULD"))}, QString()},
        {{folder.File(QStringLiteral("notes.txt"))}, QString()},
        {{folder.File(QStringLiteral("session=x.uld"))}, folder.File(QStringLiteral("session=x.uld"))},
    };
    for (const auto& c : cases) {
        // Arguments must be set before Instance(), because they are read at construction; freeing
        // at the end of each round makes the next Instance() construct again.
        TApp::SetArguments(c.Arguments, QStringLiteral("/opt/bin/brindlewick"));
        TBrindlewick& app = TBrindlewick::Instance();
        EXPECT_EQ(app.SessionFileToOpen(), c.ToOpen) << c.Arguments.join(QLatin1Char(' ')).toStdString();
        // A command-line run is exactly the case where no session file is opened.
        EXPECT_EQ(app.IsCommandLineRun(), c.ToOpen.isEmpty()) << c.Arguments.join(QLatin1Char(' ')).toStdString();
        TApp::FreeInstance();
    }
    QDir::setCurrent(previous);
}

// The part before "To" names the source and the part after it names the target; per these cases
// "PG" becomes "Postgres" and "My" becomes "Mysql".
TEST(DBConvertAppTest, DatabaseTypesDeriveFromProductName) {
    EXPECT_EQ(TDBConvertApp::SourceDBTypeFromProductName(QStringLiteral("SqlToPG")), QStringLiteral("MsSql"));
    EXPECT_EQ(TDBConvertApp::TargetDBTypeFromProductName(QStringLiteral("SqlToPG")), QStringLiteral("Postgres"));
    EXPECT_EQ(TDBConvertApp::TargetDBTypeFromProductName(QStringLiteral("OraToMy")), QStringLiteral("Mysql"));
}

// Runs the real program with a private home folder.
TEST(RunModeTest, AnArgumentRunsTheCommandLineAndNoneTheWindowedRoad) {
    const QString binary = QStringLiteral(BW_BINARY_PATH);
    TTempFolder home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so no settings of the real user
    // are read; the offscreen platform lets the window open without a display.
    env.insert(QStringLiteral("HOME"), home.Path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.File(QStringLiteral(".config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess run;
    run.setProcessEnvironment(env);
    const QString log = home.File(QStringLiteral("run.log"));
    // The log parameter has a capitalised name and blanks around its value, yet the log is still
    // expected at `log`; the first argument is unknown.
    run.start(binary, {QStringLiteral("unknown-argument"), QStringLiteral("LogFile= ") + log + QStringLiteral(" ")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    const QString text = QString::fromUtf8(ReadFileBytes(log));
    // Nothing supplies a source logon, so the run writes this error to its log and still exits
    // normally.
    EXPECT_TRUE(text.contains(QStringLiteral("[error]\tCan not logon Source DB, no cmd params, no ini values.")))
        << text.toStdString();

    // Without arguments the main window opens and waits for the person (here at the logon window):
    // the program is still running a while later.
    QProcess windowed;
    windowed.setProcessEnvironment(env);
    windowed.start(binary, {});
    ASSERT_TRUE(windowed.waitForStarted(30000));
    // Finishing within 5 seconds would mean the window never waited; in that case stderr is
    // printed to show why.
    EXPECT_FALSE(windowed.waitForFinished(5000)) << windowed.readAllStandardError().toStdString();
    // Killing the process and waiting for it keeps it from outliving the test.
    windowed.kill();
    windowed.waitForFinished(30000);
}
