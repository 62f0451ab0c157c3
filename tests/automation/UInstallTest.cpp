/*
 * Installs the build into a temporary root with cmake --install, DESTDIR and prefix /usr, then
 * checks the installed program, desktop entry, MIME description, icons and compressed manual page.
 * The desktop entry must claim every MIME type that has a file pattern, and the manual page must
 * hold every usage entry. The installed binary then runs with a private HOME and config folder. It
 * prints its version, runs an SQL script that creates two tables in an empty SQLite file, and runs
 * a session that copies the rows, which are checked through a direct connection. The test exists
 * only for non-Windows builds.
 */
#include "common/BwDatabaseFixture.h"
#include "common/BwTestEnvironment.h"

#include "automation/UCmdLineUsage.h"
#include "core/UAppConstants.h"
#include "db/UUniConnection.h"
#include "platform/UConfigSettings.h"
#include "platform/UIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The installed layout below is that of Linux and the other Unix systems.
#ifndef _WIN32
namespace {
struct TResult {
    // Stays -1 when the process does not exit normally.
    int ExitCode = -1;
    QString Output;
};

// Waits up to 120 s; on a timeout the expectation fails but the result is still returned. Standard
// output comes before standard error, so their interleaving is lost.
TResult RunIn(const QProcessEnvironment& env, const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    TResult result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return result;
}

QString FileText(const QString& fileName) {
    return QString::fromUtf8(ReadFileBytes(fileName));
}
} // namespace

// Installs the build into a temporary root as a package would (`DESTDIR`, prefix /usr) and runs the
// installed program there, with nothing of the build folder to lean on.
TEST(InstallTest, TheInstalledProgramRunsACopyAndBringsItsDesktopFilesAndManualPage) {
    TTempFolder folder;
    const QString root = folder.File(QStringLiteral("root"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR prefixes every installed path, so /usr lands under the temporary root.
    env.insert(QStringLiteral("DESTDIR"), root);
    const TResult install = RunIn(env, QStringLiteral(BW_CMAKE_COMMAND),
                                  {QStringLiteral("--install"), QStringLiteral(BW_BUILD_DIR),
                                   QStringLiteral("--prefix"), QStringLiteral("/usr")});
    ASSERT_EQ(install.ExitCode, 0) << install.Output.toStdString();

    const QString usr = root + QStringLiteral("/usr");
    const QString program = usr + QStringLiteral("/bin/brindlewick");
    QStringList expected = {program, usr + QStringLiteral("/share/applications/brindlewick.desktop"),
                            usr + QStringLiteral("/share/mime/packages/brindlewick.xml"),
                            usr + QStringLiteral("/share/icons/hicolor/scalable/apps/brindlewick.svg"),
                            usr + QStringLiteral("/share/man/man1/brindlewick.1.gz")};
#ifdef BW_ICON_PNGS
    // PNG icons are expected only when the build defines BW_ICON_PNGS.
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        expected << usr + QStringLiteral("/share/icons/hicolor/") + QLatin1String(size) +
                        QStringLiteral("/apps/brindlewick.png");
#endif
    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();

    // The desktop entry starts the window, or the window with a session file, and claims every
    // session type that the MIME description gives a file pattern.
    const QString desktop = FileText(usr + QStringLiteral("/share/applications/brindlewick.desktop"));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=brindlewick %f\n"))) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=brindlewick\n"))) << desktop.toStdString();
    const QString mime = FileText(usr + QStringLiteral("/share/mime/packages/brindlewick.xml"));
    // Captures a type name and, from inside that same mime-type element, a glob of "*." plus
    // lowercase letters. The tempered dot stops a match from running into the next element; being
    // greedy, it takes the element's last such glob.
    static const QRegularExpression typeAndGlob(
        QStringLiteral(
            "<mime-type type=\"([^\"]+)\">(?:(?!</mime-type>).)*<glob pattern=\"\\*(\\.[a-z]+)\"/>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList globs;
    for (const QRegularExpressionMatch& m : typeAndGlob.globalMatch(mime)) {
        // Each matched type must appear in the desktop file followed by ';'.
        EXPECT_TRUE(desktop.contains(m.captured(1) + QLatin1Char(';'))) << m.captured(1).toStdString();
        globs << m.captured(2);
    }
    // The globs are compared in the order they appear in the MIME file.
    EXPECT_EQ(globs, (QStringList{".uld", ".ulq", ".ula", ".uls"}));

    // The manual page is the usage of `--help`, argument for argument.
    const TResult page =
        RunIn(env, QStringLiteral("gzip"),
              {QStringLiteral("-dc"), usr + QStringLiteral("/share/man/man1/brindlewick.1.gz")});
    ASSERT_EQ(page.ExitCode, 0);
    EXPECT_TRUE(page.Output.startsWith(QStringLiteral(".TH BRINDLEWICK 1 ")))
        << page.Output.left(200).toStdString();
    const UCmdLineUsage::TUsage& usage = UCmdLineUsage::Usage();
    for (const QList<UCmdLineUsage::TEntry>* entries :
         {&usage.Arguments, &usage.InfoArguments, &usage.ExitCodes})
        for (const UCmdLineUsage::TEntry& entry : *entries) {
            // Man pages write '-' as "\-", so each term is escaped before searching. Every
            // argument, info argument and exit code must appear in bold together with its text.
            EXPECT_TRUE(page.Output.contains(
                QStringLiteral(".B ") + QString(entry.Term).replace(QLatin1Char('-'), QStringLiteral("\\-"))))
                << entry.Term.toStdString();
            EXPECT_TRUE(page.Output.contains(entry.Text)) << entry.Text.toStdString();
        }

    // The installed program: its version, and a copy between two tables of a SQLite file.
    QProcessEnvironment runEnv = QProcessEnvironment::systemEnvironment();
    // A private HOME and config folder keep the run away from the user's settings. The offscreen
    // platform lets Qt start without a display.
    runEnv.insert(QStringLiteral("HOME"), folder.File(QStringLiteral("home")));
    runEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.File(QStringLiteral("home/.config")));
    runEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString dataFolder = folder.File(QStringLiteral("home/.config/") + UAppConstants::ProductName);
    QDir().mkpath(dataFolder);
    // Copies the test's configured SQLite driver into the installed program's config.ini.
    TIniFile(dataFolder + QStringLiteral("/config.ini"))
        .WriteString(QStringLiteral("ODBC"), QStringLiteral("SqliteDriver"),
                     TConfigSettings::Current().SqliteDriver);

    const TResult version = RunIn(runEnv, program, {QStringLiteral("--version")});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Output, UCmdLineUsage::VersionText());

    const QString database = folder.File(QStringLiteral("copy.db"));
    const QString script = folder.File(QStringLiteral("make.sql"));
    WriteFileBytes(script, "create table people (id int primary key, name varchar(40));\n"
                           "insert into people values (1, 'Ada');\n"
                           "insert into people values (2, 'Grace');\n"
                           "create table people_copy (id int primary key, name varchar(40));\n");
    // An empty file is used as the database.
    WriteFileBytes(database, QByteArray());
    const QString log = folder.File(QStringLiteral("run.log"));
    // dest_sql runs the script against the SQLite file; it must succeed before the session can
    // copy.
    TResult run = RunIn(runEnv, program,
                        {QStringLiteral("sqlite_database=") + database, QStringLiteral("dest_sql=") + script,
                         QStringLiteral("logfile=") + log});
    ASSERT_EQ(run.ExitCode, 0) << FileText(log).toStdString();
    const QString session = folder.File(QStringLiteral("people.uld"));
    // An INI session with CRLF lines copying table people into people_copy.
    WriteFileBytes(session, "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                            "SourceTable=people\r\nDestTable=people_copy\r\nLoadType=0\r\n");
    run = RunIn(runEnv, program,
                {QStringLiteral("sqlite_database=") + database, QStringLiteral("session=") + session,
                 QStringLiteral("logfile=") + log});
    EXPECT_EQ(run.ExitCode, 0) << FileText(log).toStdString();
    // The log must report both source rows as converted.
    EXPECT_TRUE(FileText(log).contains(QStringLiteral("Total Convert Records: 2")))
        << FileText(log).toStdString();

    // Reads the file directly and expects both rows in id order.
    TUniConnection connection;
    connection.ProviderName = QString::fromLatin1(kSqliteProvider);
    connection.Database = database;
    connection.Connect();
    EXPECT_EQ(QueryRows(connection, QStringLiteral("select id, name from people_copy order by id")),
              (QStringList{"1|Ada", "2|Grace"}));
    connection.Disconnect();
}
#endif
