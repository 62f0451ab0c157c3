/*
 * Drives the built program end to end: each test writes session, workspace or SQL files, starts
 * the binary at BW_BINARY_PATH as a child process with a private home folder, and then checks its
 * exit code, its log file, what it printed and the rows that reached the target.
 * CommandLineRunTest's SetUp prepares that environment and a config.ini carrying the fixture's
 * ODBC settings. WriteSession builds session files whose logon sections the product's own logon
 * code writes, and Run or RunOnTerminal start the program with a fresh log file each time. On
 * SQLite the target is a second database file and on SQL Server it is the fixture's own
 * connection, so every target-side statement goes through Target(). Tests that need a
 * pseudo-terminal, file size limits or signals are built only off Windows, and
 * CommandLineFailureTest runs without any database fixture.
 */
#include "common/BwDatabaseFixture.h"
#include "common/BwFakeCrontab.h"

#include "automation/UCronTaskScheduler.h"
#include "automation/ULogonBatchOptions.h"
#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "platform/UConfigSettings.h"
#include "platform/UIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QThread>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

// Runs the real program, as a scheduler or a batch file would, against the test database: the source
// tables live there, the target is a second SQLite file (or the same SQL Server database). Session
// files log on from their "SourceDB" and "TargetDB" sections, written by the logon code itself.
class CommandLineRunTest : public TDatabaseTest {
protected:
    // The outcome of one child run. ExitCode stays -1 when the program did not exit normally; Log
    // is filled only by Run and RunOnTerminal, which choose the log file's name, and stays empty
    // after RunProgram.
    struct TRun {
        int ExitCode = -1;
        QString Log;
        QString Output;
        QString Error;
    };

    // Prepares the child's world after the base fixture; when the base skipped this parameter
    // nothing further is set up, so FTarget stays null and TearDown has nothing to close.
    void SetUp() override {
        TDatabaseTest::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        // The child gets a copy of the test's environment with the home and XDG folders pointed
        // into FHome, so it reads and writes a private configuration and never the user's; every
        // child started with FEnv sees the same home.
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert(QStringLiteral("HOME"), FHome.Path());
        FEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.File(QStringLiteral(".config")));
        FEnv.insert(QStringLiteral("XDG_DATA_HOME"), FHome.File(QStringLiteral(".local")));
        // The offscreen platform lets a Qt program start without a display.
        FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program reads the ODBC settings the fixture chose from its own config.ini.
        const QString dataFolder = FHome.File(QStringLiteral(".config/") + UAppConstants::ProductName);
        // The configuration folder is made first so that the ini file written below has a folder
        // to go into.
        QDir().mkpath(dataFolder);
        // Copying the three ODBC values keeps the child on the same drivers and attributes as the
        // fixture's own connections.
        const TConfigSettings& settings = TConfigSettings::Current();
        TIniFile config(dataFolder + QStringLiteral("/config.ini"));
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqlServerDriver"), settings.SqlServerDriver);
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqlServerAttributes"), settings.SqlServerAttributes);
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqliteDriver"), settings.SqliteDriver);
        // On SQLite the target is a separate file in the test folder, created on first connect
        // because of ForceCreateDatabase; on SQL Server FTarget stays null and Target() falls back
        // to Conn().
        if (IsSqlite()) {
            FTarget = std::make_unique<TUniConnection>();
            FTarget->ProviderName = QString::fromLatin1(kSqliteProvider);
            FTarget->Database = Folder().File(QStringLiteral("target.db"));
            FTarget->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
            FTarget->Connect();
        }
    }

    // Closes the SQLite target before the base fixture tears down, the reverse of SetUp's order;
    // with SQL Server FTarget is null and only the reset runs.
    void TearDown() override {
        if (FTarget)
            FTarget->Disconnect();
        FTarget.reset();
        TDatabaseTest::TearDown();
    }

    // The database type name handed to TDBObjectFactory; only these two values are produced.
    QString DBType() const { return IsSqlite() ? QStringLiteral("Sqlite") : QStringLiteral("MsSql"); }
    // The connection target rows are checked on: the separate SQLite file when SetUp made one,
    // otherwise the shared SQL Server connection, which is then source and target at once.
    TUniConnection& Target() { return FTarget ? *FTarget : Conn(); }

    // Rows come back as strings, one per row; the tests compare them in the form "1|Ada", with
    // "<null>" standing for a null value.
    static QStringList Rows(TUniConnection& connection, const QString& sql) { return QueryRows(connection, sql); }
    QStringList TargetRows(const QString& sql) { return Rows(Target(), sql); }

    // Writes the logon of a connection into a section of `fileName`, as a saved session keeps it.
    void SaveLogon(const QString& fileName, const QString& section, TUniConnection& connection) {
        // A fresh factory per call; its logon option takes its settings from the live connection
        // and saves them into the named section of the ini file, so the sections are the ones the
        // product itself writes.
        TDBObjectFactory db(DBType());
        TDBLogonOption* option = db.Logon()->LogonOption();
        option->ReadDBConnection(&connection);
        option->SaveToIni(fileName, section);
    }

    // A session file: "[Load]" with `lines`, then the logon sections (`sections` says which).
    QString WriteSession(const QString& name, const QStringList& lines, bool source = true, bool target = true) {
        // The [Load] section is written first because WriteFileBytes replaces the whole file;
        // SaveLogon then adds the logon sections to it. With source and target false the file
        // holds no logon at all, and the logon has to come from elsewhere, as in the generated
        // batch file test. Every line ends in CRLF.
        const QString path = Folder().File(name);
        QByteArray text = "[Load]\r\n";
        for (const QString& line : lines)
            text += line.toUtf8() + "\r\n";
        WriteFileBytes(path, text);
        if (source)
            SaveLogon(path, QStringLiteral("SourceDB"), Conn());
        if (target)
            SaveLogon(path, QStringLiteral("TargetDB"), Target());
        return path;
    }

    // The logon parameters of the test database on the command line.
    QStringList LogonParams() {
        // For SQLite a single parameter names the database file. For SQL Server the server and
        // database always go, and the port only when it is not zero.
        if (IsSqlite())
            return {QStringLiteral("sqlite_database=") + DatabaseFile()};
        TUniConnection& c = Conn();
        QStringList params = {QStringLiteral("mssql_server=") + c.Server, QStringLiteral("mssql_database=") + c.Database};
        if (c.Port)
            params << QStringLiteral("mssql_port=") + QString::number(c.Port);
        // The connection's Authentication option decides the rest: "auServer" sends username,
        // password and mssql_auth=server, and any other value asks for Windows authentication with
        // no credentials.
        if (c.SpecificOptions.Values(QStringLiteral("Authentication")) == QStringLiteral("auServer"))
            params << QStringLiteral("mssql_username=") + c.Username << QStringLiteral("mssql_password=") + c.Password
                   << QStringLiteral("mssql_auth=server");
        else
            params << QStringLiteral("mssql_auth=Windows Authentication");
        return params;
    }

    // Starts `program` in FEnv and waits up to two minutes; a timeout only records a failure, and
    // whatever output had arrived is still returned. A crash gives ExitCode -1, and both streams
    // are decoded in the local 8-bit encoding.
    TRun RunProgram(const QString& program, const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(FEnv);
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
        TRun run;
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.Error = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

#ifndef _WIN32
    // Runs the program with `args` and a fresh log file, its standard error on a pseudo-terminal of
    // 120 columns; `Error` is what the terminal showed.
    TRun RunOnTerminal(QStringList args) {
        // Opens a pseudo-terminal of 120 columns by 24 rows. Only the program's standard error
        // goes to its slave side, so the program sees a terminal of that width there while
        // standard output stays a QProcess pipe. If openpty fails, the test records a failure and
        // gets an empty TRun back.
        TRun run;
        int master = -1;
        int slave = -1;
        winsize size{};
        size.ws_col = 120;
        size.ws_row = 24;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            ADD_FAILURE() << "openpty failed";
            return run;
        }
        // Same log naming as Run, sharing FRuns, so the logs of one test never overwrite each
        // other.
        const QString log = Folder().File(QStringLiteral("run%1.log").arg(++FRuns));
        args << QStringLiteral("logfile=") + log;
        QProcess process;
        process.setProcessEnvironment(FEnv);
        // The modifier runs in the child between fork and exec, so dup2 replaces only the child's
        // standard error with the slave.
        process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
        // Once started, the parent closes its own copy of the slave, since the child holds its
        // own, and makes the master non-blocking so that a read with nothing waiting returns at
        // once.
        process.start(QStringLiteral(BW_BINARY_PATH), args);
        ::close(slave);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        QByteArray screen;
        // Reads the master until a read returns 0 or -1; with the non-blocking master, -1 also
        // means that nothing is waiting for now.
        const auto drain = [&] {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(master, buffer, sizeof buffer)) > 0)
                screen.append(buffer, n);
        };
        bool finished = false;
        // Up to 2400 waits of 50 ms, 120 s in all; draining between waits keeps the terminal's
        // buffer from filling, which would stall the child in a write to standard error.
        for (int waited = 0; !finished && waited < 120000; waited += 50) {
            finished = process.waitForFinished(50);
            drain();
        }
        EXPECT_TRUE(finished);
        // A last drain collects what arrived after the final wait, before the master is closed.
        drain();
        ::close(master);
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
        // Error holds the raw terminal bytes, so line feeds arrive as CRLF and each redraw as a
        // bare carriage return.
        run.Error = QString::fromLocal8Bit(screen);
        run.Log = QString::fromUtf8(ReadFileBytes(log));
        return run;
    }
#endif

    // A log without what differs between two runs of the same session: time stamps and times.
    static QString Comparable(QString log) {
        // Removes a bracketed prefix and the blank after it at the start of each line
        // (MultilineOption makes ^ match at every line) and replaces each clock time, with or
        // without milliseconds, by "<time>". For example "[x] took 00:00:01.250" becomes "took
        // <time>".
        static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]*\\] "), QRegularExpression::MultilineOption);
        static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d(\\.\\d\\d\\d)?"));
        return log.remove(stamp).replace(time, QStringLiteral("<time>"));
    }

    // Runs the program with `args` and a fresh log file.
    TRun Run(QStringList args) {
        // Each run gets runN.log, with N counted across the test, and the log is read as UTF-8
        // once the child has ended.
        const QString log = Folder().File(QStringLiteral("run%1.log").arg(++FRuns));
        args << QStringLiteral("logfile=") + log;
        TRun run = RunProgram(QStringLiteral(BW_BINARY_PATH), args);
        run.Log = QString::fromUtf8(ReadFileBytes(log));
        return run;
    }

    // A source table of three people, one of them without a name.
    void FillPeople() {
        // Row 3's null name is what NOT NULL targets refuse; the three birth dates are plain
        // strings in differing forms.
        Exec(QStringLiteral("create table people (id int primary key, name varchar(40), born varchar(20))"));
        Exec(QStringLiteral("insert into people values (1, 'Ada', '1815-12-10')"));
        Exec(QStringLiteral("insert into people values (2, 'Alan', '23/06/1912')"));
        Exec(QStringLiteral("insert into people values (3, null, 'Mar 9 1906')"));
    }

    // A source table `name` (id int primary key, name varchar(40)) of `rows` rows (at most 10000), ids
    // from 1.
    void FillNumbered(const QString& name, int rows) {
        // bw_digits, the digits 0 to 9, is made once per test and FDigits remembers it across
        // calls, so a second FillNumbered in the same test does not create it again.
        if (!FDigits) {
            Exec(QStringLiteral("create table bw_digits (d int)"));
            for (int d = 0; d < 10; ++d)
                Exec(QStringLiteral("insert into bw_digits values (%1)").arg(d));
            FDigits = true;
        }
        Exec(QStringLiteral("create table %1 (id int primary key, name varchar(40))").arg(name));
        // Four digits a, b, c and e give id = 1000a + 100b + 10c + e + 1, so the cross join yields
        // each id from 1 to 10000 exactly once, and the where clause keeps the first `rows`. For
        // rows = 300 the ids are 1 to 300, whose sum of 45150 a later test checks.
        const QString id = QStringLiteral("(a.d * 1000 + b.d * 100 + c.d * 10 + e.d + 1)");
        // The first arg call fills %1 with the table name and both occurrences of %2 with the id
        // expression; the second call then fills %3 with the row count.
        Exec(QStringLiteral("insert into %1 (id, name) select %2, 'row' from bw_digits a cross join bw_digits b "
                            "cross join bw_digits c cross join bw_digits e where %2 <= %3")
                 .arg(name, id)
                 .arg(rows));
    }

    // Waits until the running program writes its first batch and waits there for a lock the test
    // holds: SQLite shows it by the target's journal file, SQL Server by a blocked request. False when
    // the server cannot say (it is then given a few seconds) or the program ended.
    bool WaitUntilBlocked(QProcess& process, const QString& log) {
        // Polls every 100 ms for at most 60 s and stops as soon as the program is no longer
        // running. The SQLite branch reads FTarget, which SetUp created for SQLite.
        for (int waited = 0; waited < 60000 && process.state() == QProcess::Running; waited += 100) {
            if (IsSqlite()) {
                if (QFileInfo::exists(FTarget->Database + QStringLiteral("-journal")))
                    return true;
            } else if (QString::fromUtf8(ReadFileBytes(log)).contains(QStringLiteral("Start Convert"))) {
                try {
                    if (Rows(Conn(), QStringLiteral("select count(*) from sys.dm_exec_requests where "
                                                    "blocking_session_id <> 0")) != QStringList{"0"})
                        return true;
                } catch (const Exception&) {
                    QThread::msleep(5000);
                    return false;
                }
            }
            QThread::msleep(100);
        }
        return false;
    }

    // The six [Load] keys of a one-table copy. loadType is the session's LoadType value; "0" is
    // Append, as the refusal message in WorkspaceRefusesSessionsItCannotRunAndRunsTheRest names
    // it, and tests pass other values, such as "2" together with an UpdateKey line.
    static QStringList TableSession(const QString& source, const QString& dest, const QString& loadType = QStringLiteral("0")) {
        return {QStringLiteral("ConvertType=TableToTable"), QStringLiteral("SourceType=Table"),
                QStringLiteral("DestType=Table"),           QStringLiteral("SourceTable=") + source,
                QStringLiteral("DestTable=") + dest,        QStringLiteral("LoadType=") + loadType};
    }

    // Private home of every child; its .config holds the config.ini written in SetUp, and one test
    // looks for bad files under its Documents folder.
    TTempFolder FHome;
    // The environment given to every child this fixture starts.
    QProcessEnvironment FEnv;
    // Set only on SQLite; null on SQL Server.
    std::unique_ptr<TUniConnection> FTarget;
    // Counts the runs of one test, for the log names.
    int FRuns = 0;
    // True once bw_digits exists in this test's database.
    bool FDigits = false;
};

// Exit codes the README promises.
constexpr int kSuccess = 0;
// Each constant is compared with a child's exit code; code 6, for a log file that cannot be
// opened, is written as a literal in CommandLineFailureTest.
constexpr int kLogonFailed = 2;
constexpr int kSessionFailed = 3;
constexpr int kItemFailed = 4;
constexpr int kSqlFileFailed = 5;

TEST_P(CommandLineRunTest, TableQueryAndWorkspaceRunsCopyTheirRows) {
    // The run names a session twice: SESSION= in upper case first and session=ignored.uld after
    // it. The success and the log naming tableSession show that the key is matched without regard
    // to case and that the second session is not used.
    FillPeople();
    const QString tableSession = WriteSession(QStringLiteral("people.uld"),
                                              TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    // The query holds the {<br>} marker between its two clauses, as session files store the text,
    // and only rows whose name is not null reach `named`.
    const QString querySession = WriteSession(
        QStringLiteral("named.ulq"),
        {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"), QStringLiteral("DestType=Table"),
         QStringLiteral("Sql=select id, name from people{<br>}where name is not null"), QStringLiteral("DestTable=named"),
         QStringLiteral("LoadType=0")});
    // Both targets are made beforehand, since these single-table sessions load into existing
    // tables.
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    Target().ExecSQL(QStringLiteral("create table named (id int, name varchar(40))"));

    // Logon parameters without a name holding "server" or "database" do not count: the sections log on.
    TRun run = Run({QStringLiteral("SESSION=") + tableSession, QStringLiteral("session=ignored.uld"),
                    QStringLiteral("mssql_username=nobody"), QStringLiteral("mssql_password=wrong")});
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\t") + tableSession)) << run.Log.toStdString();
    // All three rows count, the one with a null name included.
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Total Convert Records: 3"))) << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from people_copy order by id")),
              (QStringList{"1|Ada", "2|Alan", "3|<null>"}));

    run = Run({QStringLiteral("session=") + querySession});
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from named order by id")), (QStringList{"1|Ada", "2|Alan"}));

    // A workspace runs each line; its blank line is reported and asks for no run. The `session`
    // argument only lends its logon sections.
    Target().ExecSQL(QStringLiteral("delete from people_copy"));
    Target().ExecSQL(QStringLiteral("delete from named"));
    // The workspace lists tableSession, an empty line and querySession, each line ending in CRLF.
    const QString workspace = Folder().File(QStringLiteral("nightly.txt"));
    WriteFileBytes(workspace, (tableSession + QStringLiteral("\r\n\r\n") + querySession + QStringLiteral("\r\n")).toUtf8());
    run = Run({QStringLiteral("workspace=") + workspace, QStringLiteral("session=") + tableSession});
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    // The empty line is reported as "session file:  not exists." with the empty name between the
    // two blanks, exactly once.
    EXPECT_EQ(run.Log.count(QStringLiteral("session file:  not exists.")), 1) << run.Log.toStdString();
    // Both tables were emptied first, so these counts come from the workspace run only.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from named")), QStringList{"2"});
}

#ifndef _WIN32
// A person at a terminal sees each item's progress on standard error; a scheduled run or a pipe sees
// nothing there, and the log is the same either way.
TEST_P(CommandLineRunTest, ProgressIsShownOnATerminalOnlyAndTheLogIsTheSame) {
    // Runs the same session twice, once with standard error on a pseudo-terminal and once through
    // pipes, emptying people_copy in between so that each run copies three rows.
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    const QString session = WriteSession(QStringLiteral("people.uld"),
                                         TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    const TRun onTerminal = RunOnTerminal({QStringLiteral("session=") + session});
    EXPECT_EQ(onTerminal.ExitCode, kSuccess) << onTerminal.Log.toStdString();
    // The terminal turns each line feed into a carriage return and a line feed.
    static const QRegularExpression line(QStringLiteral("\\r(\\S*people -> \\S*people_copy  3 rows  0 rejected  "
                                                        "\\d+ rows/s  \\d\\d:\\d\\d:\\d\\d \\[#+\\] 100%  Success) *\\r\\n$"));
    // The pattern must match at the very end of what the terminal showed: a carriage return
    // redrawing the item's line, its two table names, three rows and none rejected, a rate, an
    // elapsed clock time, a bar of # at 100% and Success, padded with blanks up to the final line
    // end.
    EXPECT_TRUE(line.match(onTerminal.Error).hasMatch()) << onTerminal.Error.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});

    Target().ExecSQL(QStringLiteral("delete from people_copy"));
    const TRun piped = Run({QStringLiteral("session=") + session});
    EXPECT_EQ(piped.ExitCode, kSuccess) << piped.Log.toStdString();
    // Through a pipe nothing at all reaches standard error.
    EXPECT_EQ(piped.Error, QString());
    // Once Comparable has removed stamps and times, both logs are equal, so the terminal changes
    // only what standard error shows.
    EXPECT_EQ(Comparable(piped.Log), Comparable(onTerminal.Log));
    // The rate appears on the terminal only, never in the log.
    EXPECT_FALSE(onTerminal.Log.contains(QStringLiteral("rows/s"))) << onTerminal.Log.toStdString();
}
#endif

TEST_P(CommandLineRunTest, RejectedRowsMakeTheRunFailItsExitCode) {
    // Row 3 has no name, so the NOT NULL on people_copy.name refuses it while rows 1 and 2 are
    // committed; one refused row is enough for exit code 4.
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40) not null, born varchar(20))"));
    const QString session = WriteSession(QStringLiteral("people.uld"),
                                         TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    const TRun run = Run({QStringLiteral("session=") + session});
    EXPECT_EQ(run.ExitCode, kItemFailed) << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id from people_copy order by id")), (QStringList{"1", "2"}));
}

// The account of rows and the item's end, through the real program: after an Append, an Update
// whose key matches no row for one of them, a refused row, and a source that cannot be read to its
// end. Every row read is written, refused, unmatched or skipped, and the item's log says so.
TEST_P(CommandLineRunTest, EachItemEndsWithItsAccountOfRows) {
    // people has three rows and known already holds ids 1 and 2, so an update keyed on id matches
    // two rows and leaves id 3 unmatched.
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    Target().ExecSQL(QStringLiteral("create table strict (id int primary key, name varchar(40) not null, born varchar(20))"));
    Target().ExecSQL(QStringLiteral("create table known (id int primary key, name varchar(40), born varchar(20))"));
    Target().ExecSQL(QStringLiteral("insert into known values (1, 'old', null)"));
    Target().ExecSQL(QStringLiteral("insert into known values (2, 'old', null)"));
    // numbers holds ids 1 to 120, and the failing query below breaks on id 75, inside that range.
    FillNumbered(QStringLiteral("numbers"), 120);
    Target().ExecSQL(QStringLiteral("create table numbers_copy (id int primary key, name varchar(40))"));
    // The 75th row's value cannot be computed: the source fails while it is being read.
    const QString failing = Pick(QStringLiteral("select id, case when id = 75 then abs(-9223372036854775807 - 1) "
                                                "else name end as name from numbers"),
                                 QStringLiteral("select id, cast(10 / (id - 75) as varchar(40)) as name from numbers"));
    // Each case is a session, its expected exit code and the account line its log must hold; an
    // empty Account marks the failing read, which is checked separately below.
    const struct {
        const char* Name;
        QStringList Lines;
        int ExitCode;
        QString Account;
    } cases[] = {
        {"append.uld", TableSession(QStringLiteral("people"), QStringLiteral("people_copy")), kSuccess,
         QStringLiteral("Rows read: 3 = written 3 + refused 0 + unmatched 0 + skipped 0.")},
        {"update.uld",
         TableSession(QStringLiteral("people"), QStringLiteral("known"), QStringLiteral("2"))
             << QStringLiteral("UpdateKey=id"),
         kSuccess, QStringLiteral("Rows read: 3 = written 2 + refused 0 + unmatched 1 + skipped 0.")},
        {"refused.uld", TableSession(QStringLiteral("people"), QStringLiteral("strict")), kItemFailed,
         QStringLiteral("Rows read: 3 = written 2 + refused 1 + unmatched 0 + skipped 0.")},
        {"read.ulq",
         {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"), QStringLiteral("DestType=Table"),
          QStringLiteral("Sql=") + failing, QStringLiteral("DestTable=numbers_copy"), QStringLiteral("LoadType=0")},
         kItemFailed, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Run({QStringLiteral("session=") + WriteSession(QString::fromLatin1(c.Name), c.Lines)});
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Log.toStdString();
        // Exactly one account per run, since each session here has a single item.
        EXPECT_EQ(run.Log.count(QStringLiteral("Rows read: ")), 1) << run.Log.toStdString();
        if (!c.Account.isEmpty()) {
            EXPECT_TRUE(run.Log.contains(c.Account)) << run.Log.toStdString();
            continue;
        }
        // The rows read before the failure are written, the item fails, and the log says after how
        // many rows the source failed; none of them counts as a refused row.
        static const QRegularExpression after(QStringLiteral("Reading the source failed after (\\d+) rows: "));
        const QRegularExpressionMatch match = after.match(run.Log);
        // The assertion stops the case here, because every check after it depends on the captured
        // count.
        ASSERT_TRUE(match.hasMatch()) << run.Log.toStdString();
        const QString n = match.captured(1);
        // The failing row is id 75, so fewer than 75 rows were read before it.
        EXPECT_LT(n.toInt(), 75);
        // The target holds exactly those n rows.
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from numbers_copy")), QStringList{n});
        // On a failed read the account uses ";" where the other cases use "=", and every row read
        // counts as written.
        EXPECT_TRUE(run.Log.contains(QStringLiteral("Rows read: %1; written %1 + refused 0 + unmatched 0 + skipped 0.").arg(n)))
            << run.Log.toStdString();
        EXPECT_FALSE(run.Log.contains(QStringLiteral("rows can not convert"))) << run.Log.toStdString();
        // The run's total equals n as well.
        EXPECT_TRUE(run.Log.contains(QStringLiteral("Total Convert Records: ") + n)) << run.Log.toStdString();
    }
    // The refused row's log names the bad file once, without a row number past the table's end.
    EXPECT_EQ(TargetRows(QStringLiteral("select id from strict order by id")), (QStringList{"1", "2"}));
}

// The tables a many-tables session copies at once come from its key "Parallel" or, overriding it,
// from the argument "parallel"; a value that is no number of tables stops the run before it logs on.
TEST_P(CommandLineRunTest, TablesAtOnceComeFromTheSessionOrTheArgument) {
    // Three source tables pa, pb and pc of 300 rows each, with an empty _copy table for each in
    // the target, mapped as "-1;name;name_copy" and joined by "|" into TableMaps.
    QStringList maps;
    for (const QString& table : {QStringLiteral("pa"), QStringLiteral("pb"), QStringLiteral("pc")}) {
        FillNumbered(table, 300);
        Target().ExecSQL(QStringLiteral("create table %1_copy (id int primary key, name varchar(40))").arg(table));
        maps << QStringLiteral("-1;%1;%1_copy").arg(table);
    }
    // The session keys shared by every case; a case adds its own Parallel key after them.
    const QStringList set{QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
                          QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=pa,pb,pc"),
                          QStringLiteral("LoadType=Replace"), QStringLiteral("TableMaps=") + maps.join(QLatin1Char('|')),
                          QStringLiteral("MapColumns=0")};
    // Every refused value is logged as written, key or argument, followed by this text naming the
    // range 1 to 16.
    const QString notANumber = QStringLiteral(": not a number of tables to copy at once (a whole number from 1 to 16)");
    // Cases: no setting copies the tables one after the other, the key sets 2, the argument (in
    // upper case here) overrides the key, and 40, 0, "all" and a key of -1 are refused.
    const struct {
        const char* Name;
        QStringList Key;
        QStringList Args;
        int ExitCode;
        QString Said; // empty: the run copies one table after the other
    } cases[] = {
        {"one.ula", {}, {}, kSuccess, QString()},
        {"key.ula", {QStringLiteral("Parallel=2")}, {}, kSuccess, QStringLiteral("Copying up to 2 tables at once.")},
        {"arg.ula", {QStringLiteral("Parallel=2")}, {QStringLiteral("PARALLEL=3")}, kSuccess,
         QStringLiteral("Copying up to 3 tables at once.")},
        {"many.ula", {}, {QStringLiteral("parallel=40")}, kSessionFailed, QStringLiteral("parallel=40") + notANumber},
        {"zero.ula", {}, {QStringLiteral("parallel=0")}, kSessionFailed, QStringLiteral("parallel=0") + notANumber},
        {"text.ula", {}, {QStringLiteral("parallel=all")}, kSessionFailed, QStringLiteral("parallel=all") + notANumber},
        {"badkey.ula", {QStringLiteral("Parallel=-1")}, {}, kSessionFailed, QStringLiteral("Parallel=-1") + notANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The copies are emptied before each case, so each count reflects one run.
        for (const QString& table : {QStringLiteral("pa"), QStringLiteral("pb"), QStringLiteral("pc")})
            Target().ExecSQL(QStringLiteral("delete from %1_copy").arg(table));
        // The session argument comes first and the case's own arguments after it.
        const TRun run = Run(QStringList{QStringLiteral("session=") + WriteSession(QString::fromLatin1(c.Name), set + c.Key)} +
                             c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Log.toStdString();
        // A refused value ends the run with exit 3 before "Start Convert" is logged, and pa_copy
        // stays empty.
        if (c.ExitCode != kSuccess) {
            EXPECT_TRUE(run.Log.contains(c.Said)) << run.Log.toStdString();
            EXPECT_FALSE(run.Log.contains(QStringLiteral("Start Convert"))) << run.Log.toStdString();
            EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from pa_copy")), QStringList{"0"});
            continue;
        }
        // Without a setting the log must not mention copying "at once"; with one it names the
        // number in force.
        if (c.Said.isEmpty())
            EXPECT_FALSE(run.Log.contains(QStringLiteral("at once"))) << run.Log.toStdString();
        else
            EXPECT_TRUE(run.Log.contains(c.Said)) << run.Log.toStdString();
        EXPECT_TRUE(run.Log.contains(QStringLiteral("Succeeded 3 tables"))) << run.Log.toStdString();
        // Each copy holds all 300 rows: ids 1 to 300 add up to 300 × 301 / 2 = 45150.
        for (const QString& table : {QStringLiteral("pa"), QStringLiteral("pb"), QStringLiteral("pc")})
            EXPECT_EQ(TargetRows(QStringLiteral("select count(*), sum(id) from %1_copy").arg(table)),
                      QStringList{"300|45150"});
    }
}

// Two sessions of one workspace that copy the same table share its bad file: the second appends to
// what the first refused, and one that refuses nothing leaves the file alone.
TEST_P(CommandLineRunTest, AWorkspaceKeepsTheRowsEverySessionRefused) {
    FillPeople();
    // no_name refuses row 3 (no name), short_born's check refuses row 2 (Alan's birth date), and
    // people_copy refuses nothing; all three sessions read people.
    Target().ExecSQL(QStringLiteral("create table no_name (id int primary key, name varchar(40) not null, born varchar(20))"));
    Target().ExecSQL(QStringLiteral("create table short_born (id int primary key, name varchar(40), "
                                    "born varchar(20) check (born <> '23/06/1912'))"));
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    const QString first = WriteSession(QStringLiteral("first.uld"), TableSession(QStringLiteral("people"), QStringLiteral("no_name")));
    const QString clean = WriteSession(QStringLiteral("clean.uld"), TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    const QString second = WriteSession(QStringLiteral("second.uld"), TableSession(QStringLiteral("people"), QStringLiteral("short_born")));
    const QString workspace = Folder().File(QStringLiteral("both.txt"));
    // The three sessions run in this order: first, clean, second.
    WriteFileBytes(workspace, (QStringList{first, clean, second}.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    const TRun run = Run({QStringLiteral("workspace=") + workspace, QStringLiteral("session=") + first});
    // Refused rows make the whole workspace end with exit 4.
    EXPECT_EQ(run.ExitCode, kItemFailed) << run.Log.toStdString();
    // MultilineOption lets $ match at each line's end, \r? allows a CRLF log, and the capture is
    // the path without the sentence's final period; only the first notice is used.
    static const QRegularExpression notice(QStringLiteral("Please see the Bad File: (.*)\\.\\r?$"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = notice.match(run.Log);
    ASSERT_TRUE(match.hasMatch()) << run.Log.toStdString();
    // The bad file must hold both refused rows and nothing else: row 3 with its empty name between
    // two commas, its id quoted or not, and Alan's row; two CRLF line ends mean two lines.
    const QString text = QString::fromUtf8(ReadFileBytes(match.captured(1)));
    EXPECT_TRUE(text.contains(QStringLiteral("\"3\",,\"Mar 9 1906\"")) || text.contains(QStringLiteral("3,,\"Mar 9 1906\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Alan\""))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2) << text.toStdString();
    // The clean session still copied all three rows.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});
}

// A destination that fails for every row (a full disk; a lock held longer than the
// lock wait) ends the item with the database's message: no row goes to the bad file, and a high
// allowance does not turn the good rows into refused ones.
TEST_P(CommandLineRunTest, ADestinationThatFailsItselfEndsTheItem) {
    // 3000 rows and ErrorsToAllow far above that count, so the checks below show that a failing
    // destination ends the item whatever the allowance.
    FillNumbered(QStringLiteral("big"), 3000);
    Target().ExecSQL(QStringLiteral("create table big_copy (id int primary key, name varchar(40))"));
    const QString session = WriteSession(QStringLiteral("big.uld"),
                                         TableSession(QStringLiteral("big"), QStringLiteral("big_copy"))
                                             << QStringLiteral("ErrorsToAllow=100000"));
    // holder is set only on SQL Server; expected is a part of the message the log must show.
    std::unique_ptr<TUniConnection> holder;
    QString expected;
    QProcess process;
    process.setProcessEnvironment(FEnv);
    // On SQLite the child ignores SIGXFSZ, so a write past the limit fails with an error instead
    // of ending the process, and every file the child writes is limited to 16384 bytes.
    if (IsSqlite()) {
        // The target file cannot grow (the file size limit stands in for a full disk).
        process.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16384, 16384};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        expected = QStringLiteral("disk");
    } else {
        // On SQL Server the child's config.ini gets a LockTimeout of 1, and holder inserts id 1
        // into big_copy inside an open transaction, so the child's first batch waits on that key
        // until the lock wait runs out.
        const QString config = FHome.File(QStringLiteral(".config/") + UAppConstants::ProductName + QStringLiteral("/config.ini"));
        TIniFile(config).WriteString(QStringLiteral("ODBC"), QStringLiteral("LockTimeout"), QStringLiteral("1"));
        holder = NewConnection();
        holder->Connect();
        holder->StartTransaction();
        holder->ExecSQL(QStringLiteral("insert into big_copy (id, name) values (1, 'held')"));
        expected = QStringLiteral("Lock request time out period exceeded");
    }
    const QString log = Folder().File(QStringLiteral("full.log"));
    process.start(QStringLiteral(BW_BINARY_PATH), {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log});
    EXPECT_TRUE(process.waitForFinished(120000));
    TRun run;
    // Only the exit code and the log are kept; the exit status is not checked and neither standard
    // stream is read.
    run.ExitCode = process.exitCode();
    run.Log = QString::fromUtf8(ReadFileBytes(log));
    // The lock is released only after the child ended, so it was held for the child's whole run.
    if (holder) {
        holder->Rollback();
        holder->Disconnect();
    }
    EXPECT_EQ(run.ExitCode, kItemFailed) << run.Log.toStdString();
    // When ServerLacks reports LockTimeoutError, only the exit code is checked.
    if (!IsSqlite() && ServerLacks(TServerGap::LockTimeoutError))
        return;
    EXPECT_TRUE(run.Log.contains(expected)) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Convert Failed"))) << run.Log.toStdString();
    EXPECT_FALSE(run.Log.contains(QStringLiteral("Please see the Bad File"))) << run.Log.toStdString();
    EXPECT_FALSE(run.Log.contains(QStringLiteral("rows can not convert"))) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Total Convert Records: 0"))) << run.Log.toStdString();
    // The first batch is 1000 rows: all were read, none was written or refused, and the log gives
    // the failed item as the reason.
    EXPECT_TRUE(run.Log.contains(QStringLiteral("Rows read: 1000; written 0 + refused 0 + unmatched 0 + skipped 0; 1000 "
                                                "rows were not written: the item failed.")))
        << run.Log.toStdString();
}

#ifndef _WIN32
// Ctrl+C or a scheduler's SIGTERM while the first batch (rows 1 to 1000 of 2500) waits for another
// program's lock: that batch is committed whole, no further row is read, the log says what stopped the
// run and how many rows were committed, and the exit code is 4. A second signal ends the program at
// once, with the batch not committed.
TEST_P(CommandLineRunTest, ASignalStopsTheRunAfterTheBatchInProgress) {
    FillNumbered(QStringLiteral("big"), 2500);
    Target().ExecSQL(QStringLiteral("create table big_copy (id int primary key, name varchar(40))"));
    const QString session = WriteSession(QStringLiteral("big.uld"), TableSession(QStringLiteral("big"), QStringLiteral("big_copy")));
    // The first pass sends one SIGTERM and expects a stop after the batch; the second sends two, a
    // second apart, and expects the process to die.
    for (const int signals : {1, 2}) {
        SCOPED_TRACE(signals);
        // Each pass starts from an empty big_copy.
        Target().ExecSQL(QStringLiteral("delete from big_copy"));
        // SQLite: a reader's transaction keeps the writer's commit waiting, and the journal file tells
        // that the writer is in its first batch. SQL Server: the 1000th row's key is held.
        std::unique_ptr<TUniConnection> holder = IsSqlite() ? std::make_unique<TUniConnection>() : NewConnection();
        // The SQLite holder is a plain connection to the target file; on SQL Server it is a new
        // connection to the shared database.
        if (IsSqlite()) {
            holder->ProviderName = QString::fromLatin1(kSqliteProvider);
            holder->Database = FTarget->Database;
        }
        holder->Connect();
        // The transaction stays open until the Rollback below; the read inside it on SQLite, or
        // the insert of id 1000 on SQL Server, is what keeps the child's batch waiting.
        holder->StartTransaction();
        if (IsSqlite())
            QueryRows(*holder, QStringLiteral("select count(*) from big_copy"));
        else
            holder->ExecSQL(QStringLiteral("insert into big_copy (id, name) values (1000, 'held')"));
        // Each pass has its own log, signal1.log or signal2.log.
        const QString log = Folder().File(QStringLiteral("signal%1.log").arg(signals));
        QProcess process;
        process.setProcessEnvironment(FEnv);
        process.start(QStringLiteral(BW_BINARY_PATH), {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log});
        ASSERT_TRUE(process.waitForStarted());
        // blocked tells the checks below whether the child was seen waiting in its batch; without
        // that sign the signal may reach the run at another point.
        const bool blocked = WaitUntilBlocked(process, log);
        // terminate sends SIGTERM on Unix.
        process.terminate();
        if (signals == 2) {
            QThread::msleep(1000);
            process.terminate();
            EXPECT_TRUE(process.waitForFinished(30000));
        }
        // Releasing the lock lets a child that still waits commit its batch and finish.
        holder->Rollback();
        holder->Disconnect();
        // After two signals the child has already ended; after one it ends now that the lock is
        // gone, within two minutes.
        if (process.state() != QProcess::NotRunning) {
            EXPECT_TRUE(process.waitForFinished(120000));
        }
        const QString text = QString::fromUtf8(ReadFileBytes(log));
        if (signals == 2) {
            // Without a sign that the program waits in its batch, the first signal may have stopped it
            // before the second came.
            if (!blocked)
                continue;
            // Killed by the second signal, the process reports a crash exit and big_copy stays
            // empty.
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << text.toStdString();
            EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from big_copy")), QStringList{"0"});
            continue;
        }
        // One signal: a normal exit with code 4, and a log line naming SIGTERM and the count of
        // committed rows.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), kItemFailed) << text.toStdString();
        static const QRegularExpression stopped(QStringLiteral("Stopped by SIGTERM after the batch in progress: (\\d+) rows "
                                                               "of this session were committed; 1 of its 1 items were attempted."));
        const QRegularExpressionMatch match = stopped.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        // The count in the log matches the target; when the child was seen blocked it is exactly
        // the first batch of 1000.
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from big_copy")), QStringList{match.captured(1)});
        if (blocked) {
            EXPECT_EQ(match.captured(1), QStringLiteral("1000")) << text.toStdString();
        }
        // The item's account agrees: as many rows were written as were read.
        EXPECT_TRUE(text.contains(QStringLiteral("Rows read: %1 = written %1 + refused 0").arg(match.captured(1))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("The run was stopped by SIGTERM."))) << text.toStdString();
    }
}
#endif

#ifndef _WIN32
// An SQL file that cannot be written to its end (the file size limit stands in for a full disk) ends
// the item: the file keeps whole statements only, and the log counts exactly those.
TEST_P(CommandLineRunTest, AnSqlFileCutByAFullDiskKeepsWholeStatements) {
    // 3000 rows go out as statements into out.sql, in UTF-8, instead of into a table.
    FillNumbered(QStringLiteral("big"), 3000);
    Target().ExecSQL(QStringLiteral("create table big_copy (id int primary key, name varchar(40))"));
    const QString file = Folder().File(QStringLiteral("out.sql"));
    const QString session = WriteSession(QStringLiteral("file.uld"), TableSession(QStringLiteral("big"), QStringLiteral("big_copy"))
                                                                         << QStringLiteral("SaveTo=SQL File")
                                                                         << QStringLiteral("SaveToSqlFile=") + file
                                                                         << QStringLiteral("SqlToSqlEncoding=UTF-8"));
    const QString log = Folder().File(QStringLiteral("cut.log"));
    QProcess process;
    process.setProcessEnvironment(FEnv);
    // The child ignores SIGXFSZ, so a write past 100000 bytes fails with an error it can report,
    // and no file it writes grows past that size.
    process.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(BW_BINARY_PATH), {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString text = QString::fromUtf8(ReadFileBytes(log));
    EXPECT_EQ(process.exitCode(), kItemFailed) << text.toStdString();
    static const QRegularExpression holds(QStringLiteral("The file holds the statements of the first (\\d+) rows whole"));
    const QRegularExpressionMatch match = holds.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    // The number of statement ends ";\r\n" equals the rows the log calls whole, and the file ends
    // on one, so no partial statement is left.
    const QByteArray bytes = ReadFileBytes(file);
    EXPECT_EQ(QString::number(bytes.count(";\r\n")), match.captured(1));
    EXPECT_TRUE(bytes.endsWith(";\r\n"));
    // Total Convert Records counts only those whole rows.
    EXPECT_TRUE(text.contains(QStringLiteral("Total Convert Records: ") + match.captured(1))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rows read: "))) << text.toStdString();
}
#endif

// A session into a table that does not exist names its item with the database's message.
TEST_P(CommandLineRunTest, ASessionIntoAMissingTableNamesItsItem) {
    FillPeople();
    // The destination table nowhere is never created.
    const QString query = WriteSession(
        QStringLiteral("q.ulq"),
        {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"), QStringLiteral("DestType=Table"),
         QStringLiteral("Sql=select id, name from people"), QStringLiteral("DestTable=nowhere"), QStringLiteral("LoadType=0")});
    const TRun run = Run({QStringLiteral("session=") + query});
    // The failing item gives exit code 3 here, and the log shows the item's source as "the query
    // of q.ulq".
    EXPECT_EQ(run.ExitCode, kSessionFailed) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[error]\tSession ") + query +
                                 QStringLiteral(", item (source: the query of q.ulq, destination: nowhere): ")))
        << run.Log.toStdString();
}

// An SQL file given with a session runs first (it may create the table the session loads); when it
// fails, the session does not run.
TEST_P(CommandLineRunTest, AnSqlFileWithASessionRunsFirst) {
    FillPeople();
    // made does not exist in the target until make.sql creates it.
    const QString session = WriteSession(QStringLiteral("people.uld"), TableSession(QStringLiteral("people"), QStringLiteral("made")));
    const QString good = Folder().File(QStringLiteral("make.sql"));
    WriteFileBytes(good, "create table made (id int primary key, name varchar(40), born varchar(20));\n");
    const QString bad = Folder().File(QStringLiteral("bad.sql"));
    WriteFileBytes(bad, "insert into no_such_table values (1);\n");
    const QString workspace = Folder().File(QStringLiteral("one.txt"));
    WriteFileBytes(workspace, session.toUtf8() + "\n");
    // The cases run in order against one target. The first puts the failing dest_sql after the
    // session and still gets exit 5 with no table made; the second makes the table, which the
    // session fills; the third fails its sql file, and made still holds the 3 rows left by the
    // second case.
    const struct {
        QStringList Args;
        int ExitCode;
        QString Rows;
    } cases[] = {
        {{QStringLiteral("session=") + session, QStringLiteral("dest_sql=") + bad}, kSqlFileFailed, QString()},
        {{QStringLiteral("dest_sql=") + good, QStringLiteral("session=") + session}, kSuccess, QStringLiteral("3")},
        {{QStringLiteral("sql=") + bad, QStringLiteral("workspace=") + workspace, QStringLiteral("session=") + session},
         kSqlFileFailed, QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Log.toStdString();
        if (c.ExitCode == kSqlFileFailed) {
            // Each failing SQL file is logged as not having run through.
            EXPECT_TRUE(run.Log.contains(QStringLiteral(" did not run through: "))) << run.Log.toStdString();
        }
        if (c.Rows.isEmpty()) {
            // No rows expected means made was never created, so reading it throws.
            EXPECT_THROW(TargetRows(QStringLiteral("select count(*) from made")), Exception);
        } else {
            EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from made")), QStringList{c.Rows});
        }
    }
}

// Workspace files as people write them: in UTF-8 with or without a byte-order mark, in UTF-16 as a
// Windows editor saves "Unicode", with lines of blanks, and with paths relative to the workspace file.
TEST_P(CommandLineRunTest, WorkspacesAreReadInTheEncodingsOfSessionFiles) {
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    const QString session =
        WriteSession(QStringLiteral("people.uld"), TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    // Four lines: two of blanks, the session's name relative to the workspace, and one more of
    // blanks; each line of blanks is logged as a missing session file, three in all.
    const QString text = QStringLiteral("  \r\n\t\r\npeople.uld\r\n \r\n");
    // Encodes the same text in one UTF-16 byte order, with a byte-order mark in front.
    const auto utf16 = [&text](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"utf8", text.toUtf8()},
        {"utf8-bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16le", utf16(QStringConverter::Utf16LE)},
        {"utf16be", utf16(QStringConverter::Utf16BE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Target().ExecSQL(QStringLiteral("delete from people_copy"));
        const QString workspace = Folder().File(QString::fromLatin1(c.Name) + QStringLiteral(".txt"));
        WriteFileBytes(workspace, c.Bytes);
        const TRun run = Run({QStringLiteral("workspace=") + workspace, QStringLiteral("session=") + session});
        EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
        EXPECT_EQ(run.Log.count(QStringLiteral("session file:  not exists.")), 3) << run.Log.toStdString();
        // The relative name is resolved against the workspace's folder, and the log shows the full
        // path.
        EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\t") + Folder().File(QStringLiteral("people.uld"))))
            << run.Log.toStdString();
        EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});
    }
}

TEST_P(CommandLineRunTest, SqlFileStopsAtItsFailingStatement) {
    // The second statement names a missing table: log_a is made, the run stops there, and log_b
    // never is.
    const QString script = Folder().File(QStringLiteral("setup.sql"));
    WriteFileBytes(script, "create table log_a (id int);\n"
                           "insert into no_such_table values (1);\n"
                           "create table log_b (id int);\n");
    QStringList args = LogonParams();
    args << QStringLiteral("dest_sql=") + script << QStringLiteral("sql=") + Folder().File(QStringLiteral("other.sql"));
    const TRun run = Run(args);
    // Exit 5, with the error logged between the start and end lines of the SQL run.
    EXPECT_EQ(run.ExitCode, kSqlFileFailed) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\tstart execute sql."))) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[error]\texception: "))) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\tend execute sql."))) << run.Log.toStdString();
    // log_a exists and is empty; log_b was never made, so reading it throws.
    EXPECT_EQ(Rows(Conn(), QStringLiteral("select count(*) from log_a")), QStringList{"0"});
    EXPECT_THROW(Rows(Conn(), QStringLiteral("select count(*) from log_b")), Exception);

    // A good script on the same road ends well.
    const QString good = Folder().File(QStringLiteral("good.sql"));
    // A second run with only a sql= file and the logon parameters inserts into the log_a the first
    // run left.
    WriteFileBytes(good, "insert into log_a values (7);\n");
    args = LogonParams();
    args << QStringLiteral("sql=") + good;
    EXPECT_EQ(Run(args).ExitCode, kSuccess);
    EXPECT_EQ(Rows(Conn(), QStringLiteral("select id from log_a")), QStringList{"7"});
}

TEST_P(CommandLineRunTest, GeneratedBatchFileRunsTheSession) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "runs the shell-script form";
#endif
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    // The session has no logon sections, so the logons must come from the batch file; the blank in
    // its name must survive the generated script.
    const QString session = WriteSession(QStringLiteral("night run.uld"),
                                         TableSession(QStringLiteral("people"), QStringLiteral("people_copy")), false, false);
    // One factory per side reads the fixture's connections; options is given pointers into both
    // factories, so they must stay alive until Create has written the file.
    TDBObjectFactory source(DBType());
    TDBObjectFactory target(DBType());
    source.Logon()->LogonOption()->ReadDBConnection(&Conn());
    target.Logon()->LogonOption()->ReadDBConnection(&Target());
    TLogonBatchOptions options;
    options.SessionFile = session;
    // The log and batch file paths are derived from the session path by TBatchOptions' helpers.
    options.LogFile = TBatchOptions::LogFileFor(session);
    options.BatchFile = TBatchOptions::BatchFileFor(session);
    options.ExecutableFile = QStringLiteral(BW_BINARY_PATH);
    options.SourceLogonOption = source.Logon()->LogonOption();
    options.TargetLogonOption = target.Logon()->LogonOption();
    // Check must pass before Create writes the script; ErrorText says why when it does not.
    ASSERT_TRUE(options.Check()) << options.ErrorText.toStdString();
    options.Create();

    // The generated script runs by itself, with no arguments, in FEnv.
    const TRun run = RunProgram(options.BatchFile, {});
    const QString log = QString::fromUtf8(ReadFileBytes(options.LogFile));
    EXPECT_EQ(run.ExitCode, kSuccess) << log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});
    // The script must not hold the word password in any case.
    EXPECT_FALSE(QString::fromUtf8(ReadFileBytes(options.BatchFile)).contains(QStringLiteral("password"), Qt::CaseInsensitive));
}

// Sessions a run cannot do are refused when they load, each naming the key and its value, before
// anything is written; a session that fails to load fails alone, and the rest of the workspace runs.
TEST_P(CommandLineRunTest, WorkspaceRefusesSessionsItCannotRunAndRunsTheRest) {
    // kept's single row 9|kept must survive: every session aimed at kept is either refused or
    // fails.
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table kept (id int, name varchar(40), born varchar(20))"));
    Target().ExecSQL(QStringLiteral("insert into kept values (9, 'kept', null)"));
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    Target().ExecSQL(QStringLiteral("create table named (id int, name varchar(40))"));
    // Query keys aimed at kept, to which each case adds its own Sql line.
    const QStringList query = {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"),
                               QStringLiteral("DestType=Table"), QStringLiteral("DestTable=kept"), QStringLiteral("LoadType=1")};
    // Common tail of the load type refusals for a single table.
    const QString loadTypes = QStringLiteral(": not a load type; a table is loaded by 0 (Append)");
    // Each refused session with the exact text that follows its path in the log: bad or
    // non-numeric load types, an unknown kind, no source table, an empty or comment-only query,
    // row counts that are negative or not numbers, and a bad load type for a set of tables.
    const struct {
        const char* Name;
        QStringList Lines;
        QString Error;
    } refused[] = {
        {"banana.uld", TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("banana")),
         QStringLiteral("LoadType=banana") + loadTypes},
        {"word.uld", TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("Append")),
         QStringLiteral("LoadType=Append") + loadTypes},
        {"seven.uld", TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("7")),
         QStringLiteral("LoadType=7") + loadTypes},
        {"minus.uld", TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("-1")),
         QStringLiteral("LoadType=-1") + loadTypes},
        {"quoted.uld", TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("\" 1\"")),
         QStringLiteral("LoadType=\" 1\"") + loadTypes},
        {"kind.uld",
         {QStringLiteral("ConvertType=Banana"), QStringLiteral("SourceTable=people"), QStringLiteral("DestTable=kept"),
          QStringLiteral("LoadType=1")},
         QStringLiteral("ConvertType=Banana: not a session kind; the kinds are TableToTable, QueryToTable, "
                        "TableSetToTableSet, TableSetToTable")},
        {"nosource.uld", TableSession(QString(), QStringLiteral("kept"), QStringLiteral("1")),
         QStringLiteral("SourceTable=: no source table is named")},
        {"nosql.ulq", QStringList(query) << QStringLiteral("Sql="), QStringLiteral("Sql=: no statement to read the rows from")},
        {"comment.ulq", QStringList(query) << QStringLiteral("Sql=-- nothing; yet"),
         QStringLiteral("Sql=-- nothing; yet: no statement to read the rows from")},
        {"skip.uld",
         TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("1"))
             << QStringLiteral("LoadRowsType=Part") << QStringLiteral("SkipRows=-1"),
         QStringLiteral("SkipRows=-1: not a number of rows (a whole number, 0 or more)")},
        {"rows.uld",
         TableSession(QStringLiteral("people"), QStringLiteral("kept"), QStringLiteral("1"))
             << QStringLiteral("LoadRowsType=Part") << QStringLiteral("LoadRows=ten"),
         QStringLiteral("LoadRows=ten: not a number of rows (a whole number, 0 or more)")},
        {"set.ula",
         {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
          QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=people"), QStringLiteral("LoadType=banana")},
         QStringLiteral("LoadType=banana: not a load type; a set of tables is loaded by Append, Replace or Struct Only")},
    };
    QStringList workspace;
    for (const auto& c : refused)
        workspace << WriteSession(QString::fromLatin1(c.Name), c.Lines);
    // Files with a session extension that hold no session.
    const QString noise = Folder().File(QStringLiteral("noise.uld"));
    // The length is given explicitly so that QByteArray keeps every byte, an embedded zero byte
    // included; other.uld has session keys under a section not named Load.
    WriteFileBytes(noise, QByteArray("\x7F\x45\x4C\x46\x02\x01\x00\xFF\xFE[\x93\x11\r\n\xC3", 15));
    const QString other = Folder().File(QStringLiteral("other.uld"));
    WriteFileBytes(other, "[Other]\r\nConvertType=TableToTable\r\nSourceTable=people\r\nDestTable=kept\r\n");
    workspace << noise << other;
    // A session whose source table is missing fails to load; the sessions after it still run.
    const QString missing = WriteSession(QStringLiteral("missing.uld"),
                                         TableSession(QStringLiteral("nowhere"), QStringLiteral("kept"), QStringLiteral("1")));
    const QString table = WriteSession(QStringLiteral("people.uld"),
                                       TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    // A query whose text ends in a comment after its ";".
    const QString named = WriteSession(
        QStringLiteral("named.ulq"),
        {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"), QStringLiteral("DestType=Table"),
         QStringLiteral("Sql=select id, name from people{<br>}where name is not null; -- done"),
         QStringLiteral("DestTable=named"), QStringLiteral("LoadType=0")});
    // These three run after all the refused ones: missing fails while table and named copy their
    // rows.
    workspace << missing << table << named;
    const QString list = Folder().File(QStringLiteral("nightly.txt"));
    WriteFileBytes(list, (workspace.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    // Refused sessions give the run exit 3 even though later sessions succeed.
    const TRun run = Run({QStringLiteral("workspace=") + list, QStringLiteral("session=") + table});
    EXPECT_EQ(run.ExitCode, kSessionFailed) << run.Log.toStdString();
    // Each refusal is logged with the file's full path followed by the case's text.
    for (const auto& c : refused) {
        const QString line = QStringLiteral("[error]\tinvalid session file: ") + Folder().File(QString::fromLatin1(c.Name)) +
                             QStringLiteral(": ") + c.Error;
        EXPECT_TRUE(run.Log.contains(line)) << line.toStdString() << "\n" << run.Log.toStdString();
    }
    for (const QString& file : {noise, other})
        EXPECT_TRUE(run.Log.contains(QStringLiteral("[error]\tinvalid session file: ") + file +
                                     QStringLiteral(": the file holds no section \"Load\" with the keys of a session")))
            << run.Log.toStdString();
    // The missing source table is named somewhere in the log.
    EXPECT_TRUE(run.Log.contains(QStringLiteral("nowhere"))) << run.Log.toStdString();
    // kept is untouched, people_copy and named got their rows, and the comment after the query's
    // ";" did not stop it.
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from kept")), QStringList{"9|kept"});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from named order by id")), (QStringList{"1|Ada", "2|Alan"}));

    // One refused session alone gives the same exit code.
    EXPECT_EQ(Run({QStringLiteral("session=") + workspace.first()}).ExitCode, kSessionFailed);
    // kept is still untouched after the lone refused session.
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from kept")), QStringList{"9|kept"});
}

// An SQL file runs statement by statement: comments around and inside statements may hold ";" as
// bracketed names and strings may, a file in an 8-bit code page keeps its characters, and the log
// tells each statement by its first line and its result, never the whole text.
TEST_P(CommandLineRunTest, SqlFileKeepsEveryCharacterAndLogsEachStatement) {
    // The script puts ";" inside comments, a bracketed name and a string, and ends lines with
    // CRLF. SQL Server gets nvarchar and an N'' literal for the accented name, SQLite a plain
    // varchar.
    const QString script = Folder().File(QStringLiteral("latin.sql"));
    WriteFileBytes(script, QByteArray("-- loads the names; by hand\r\n"
                                      "create table [t;1] (id int, name ") +
                               (IsSqlite() ? "varchar(20)" : "nvarchar(20)") +
                               "); -- made; now the rows\r\n"
                               "insert into [t;1] /* the first; */ values (1, " +
                               (IsSqlite() ? "" : "N") +
                               "'caf\xE9');\r\n"
                               "insert into [t;1] values (2, 'a;b'); -- done;\r\n");
    // Only the logon parameters go with the script, so it runs against the fixture's database.
    QStringList args = LogonParams();
    args << QStringLiteral("sql=") + script;
    const TRun run = Run(args);
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    // Both rows came through whole: the accented character kept and "a;b" not split.
    EXPECT_EQ(Rows(Conn(), QStringLiteral("select id, name from \"t;1\" order by id")), (QStringList{"1|café", "2|a;b"}));
    // The statements as sent: SQLite's driver gets the names with ";" in double quotes, without comments.
    const QString name = Pick(QStringLiteral("\"t;1\""), QStringLiteral("[t;1]"));
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\tline 2: create table ") + name + QStringLiteral(" (id int, name ")))
        << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\tline 3: insert into ") + name)) << run.Log.toStdString();
    // The insert's result follows an arrow as rows affected.
    EXPECT_TRUE(run.Log.contains(QStringLiteral("[info]\tline 4: insert into ") + name +
                                 QStringLiteral(" values (2, 'a;b'); -> 1 row affected")))
        << run.Log.toStdString();
    // Text inside comments never reaches the log.
    EXPECT_FALSE(run.Log.contains(QStringLiteral("by hand"))) << run.Log.toStdString();
}

// A query session names its bad file after its session file, so the queries of a workspace keep their
// rejected rows apart; a bad file that cannot be written is logged once per item, and the rejected
// rows stay in the log.
TEST_P(CommandLineRunTest, QueryBadFilesAreNamedAfterTheirSessionAndWriteFailuresAreLogged) {
    // Rows 3 and 4 both lack a name, so each of the two identical queries refuses two rows at
    // named's NOT NULL column.
    FillPeople();
    Exec(QStringLiteral("insert into people values (4, null, 'x')"));
    Target().ExecSQL(QStringLiteral("create table named (id int, name varchar(40) not null)"));
    QStringList sessions;
    for (const char* name : {"first.ulq", "second.ulq"})
        sessions << WriteSession(QString::fromLatin1(name),
                                 {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"),
                                  QStringLiteral("DestType=Table"), QStringLiteral("Sql=select id, name from people"),
                                  QStringLiteral("DestTable=named"), QStringLiteral("LoadType=0")});
    const QString list = Folder().File(QStringLiteral("queries.txt"));
    // The workspace lists the two sessions with plain LF line ends.
    WriteFileBytes(list, (sessions.join(QStringLiteral("\n")) + QStringLiteral("\n")).toUtf8());
    // The bad files go to Documents/ProductName in the test's home.
    const QString documents = FHome.File(QStringLiteral("Documents/") + UAppConstants::ProductName);

    TRun run = Run({QStringLiteral("workspace=") + list, QStringLiteral("session=") + sessions.first()});
    EXPECT_EQ(run.ExitCode, kItemFailed) << run.Log.toStdString();
    // Each query session's bad file is named after its session file with "_bad.csv" appended and
    // holds two lines.
    for (const char* name : {"first.ulq_bad.csv", "second.ulq_bad.csv"}) {
        const QByteArray bad = ReadFileBytes(documents + QLatin1Char('/') + QLatin1String(name));
        EXPECT_EQ(bad.count("\n"), 2) << name << "\n" << bad.toStdString();
    }
    // No bad file with an empty base name appears.
    EXPECT_FALSE(QFile::exists(documents + QStringLiteral("/_bad.csv")));
    EXPECT_EQ(run.Log.count(QStringLiteral("could not be written")), 0) << run.Log.toStdString();

    // A file stands where the folder of the bad files should be.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    // After the folder is removed a plain file takes its name, so no bad file can be made.
    WriteFileBytes(documents, "in the way");
    Target().ExecSQL(QStringLiteral("delete from named"));
    run = Run({QStringLiteral("workspace=") + list, QStringLiteral("session=") + sessions.first()});
    EXPECT_EQ(run.ExitCode, kItemFailed) << run.Log.toStdString();
    // Each item logs its own bad file's failure once, with native separators in the path.
    for (const char* name : {"first.ulq_bad.csv", "second.ulq_bad.csv"})
        EXPECT_EQ(run.Log.count(QStringLiteral("The bad file ") + QDir::toNativeSeparators(documents + QLatin1Char('/') +
                                                                                       QLatin1String(name)) +
                                QStringLiteral(" could not be written: ")),
                  1)
            << name << "\n" << run.Log.toStdString();
    // The reason appears once per item, and each item still logs its two refused rows.
    EXPECT_EQ(run.Log.count(QStringLiteral("is a file, not a folder")), 2) << run.Log.toStdString();
    EXPECT_EQ(run.Log.count(QStringLiteral("2 rows can not convert.")), 2) << run.Log.toStdString();
    // named has no key, so both sessions' rows 1 and 2 are kept: 2 + 2 = 4.
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from named")), QStringList{"4"});
}

// A generated batch file, scheduled as a task and started with the task list's Run: the copy is done
// and its log written. The crontab is the test's own.
TEST_P(CommandLineRunTest, ScheduledBatchFileRunsFromTheTaskList) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the crontab's tasks run on other systems";
#endif
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    // The session name holds an apostrophe and "$1", which the generated script must pass on
    // unchanged.
    const QString session = WriteSession(QStringLiteral("task's run $1.uld"),
                                         TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    // Plain TBatchOptions with no logon options; the session's own sections log on.
    TBatchOptions options;
    options.SessionFile = session;
    options.LogFile = TBatchOptions::LogFileFor(session);
    options.BatchFile = TBatchOptions::BatchFileFor(session);
    options.ExecutableFile = QStringLiteral(BW_BINARY_PATH);
    options.Create();

    TFakeCrontab cron;
    TCronTaskScheduler scheduler(cron.Command(), cron.StampFolder());
    TScheduledTask task;
    task.Name = QStringLiteral("nightly people");
    task.ApplicationName = options.BatchFile;
    task.WorkingDirectory = Folder().Path();
    TTaskTrigger trigger;
    trigger.Type = TTaskTriggerType::Daily;
    trigger.Start = QDateTime(QDate(2030, 1, 1), QTime(2, 0));
    task.Triggers = {trigger};
    // SaveTask registers the task with its daily trigger; RunTask below starts it at once.
    scheduler.SaveTask(task);
    {
        // The started program inherits this environment: the test's home with its config.ini.
        const QProcessEnvironment saved = QProcessEnvironment::systemEnvironment();
        // The three variables are set in this test process only around the RunTask call, then
        // restored, or removed when they were not set before.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qputenv(name, FEnv.value(QLatin1String(name)).toLocal8Bit());
        scheduler.RunTask(task.Name);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            if (saved.contains(QLatin1String(name)))
                qputenv(name, saved.value(QLatin1String(name)).toLocal8Bit());
            else
                qunsetenv(name);
    }
    bool done = false;
    // Polls for up to about 120 s (1200 × 100 ms) until the log shows "End Convert".
    for (int i = 0; i < 1200 && !done; ++i) {
        QThread::msleep(100);
        done = ReadFileBytes(options.LogFile).contains("End Convert");
    }
    const QString log = QString::fromUtf8(ReadFileBytes(options.LogFile));
    EXPECT_TRUE(done) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[info]\t") + session)) << log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from people_copy")), QStringList{"3"});
}

namespace {
// Whether a cron daemon runs on this machine (its process is named "cron" or "crond").
bool CronDaemonRuns() {
    // Reads the comm file of each entry in /proc, trimmed of its line end, and stops at the first
    // that reads "cron" or "crond".
    for (const QFileInfo& process : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray name = ReadFileBytes(process.filePath() + QStringLiteral("/comm")).trimmed();
        if (name == "cron" || name == "crond")
            return true;
    }
    return false;
}
} // namespace

// The whole road on a machine with cron: a generated batch file, scheduled through the user's real
// crontab for the next minute, runs the session and writes its log; the task is removed afterwards
// and the user's own lines stay as they were. SQLite only: the run under cron reads the ODBC settings
// of the real home folder.
class CronRunTest : public CommandLineRunTest {};

TEST_P(CronRunTest, CronRunsAScheduledBatchFile) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "cron runs on other systems";
#endif
    // Without a cron daemon nothing would start the entry, so the test is skipped.
    if (!CronDaemonRuns())
        GTEST_SKIP() << "no cron daemon runs here";
    FillPeople();
    Target().ExecSQL(QStringLiteral("create table people_copy (id int primary key, name varchar(40), born varchar(20))"));
    const QString session = WriteSession(QStringLiteral("cron run.uld"),
                                         TableSession(QStringLiteral("people"), QStringLiteral("people_copy")));
    TBatchOptions options;
    options.SessionFile = session;
    options.LogFile = TBatchOptions::LogFileFor(session);
    options.BatchFile = TBatchOptions::BatchFileFor(session);
    options.ExecutableFile = QStringLiteral(BW_BINARY_PATH);
    options.Create();

    TCronTaskScheduler scheduler(QStringLiteral("crontab"), Folder().File(QStringLiteral("stamps")));
    scheduler.Refresh();
    // before keeps the user's crontab listing, to compare with the listing after the task is
    // removed.
    QByteArray before;
    {
        QProcess list;
        list.start(QStringLiteral("crontab"), {QStringLiteral("-l")});
        list.waitForFinished();
        before = list.readAllStandardOutput();
    }
    TScheduledTask task;
    // The process id in the task's name keeps concurrent test runs from sharing one task.
    task.Name = QStringLiteral("brindlewick test ") + QString::number(QCoreApplication::applicationPid());
    task.ApplicationName = options.BatchFile;
    task.WorkingDirectory = Folder().Path();
    TTaskTrigger trigger;
    trigger.Type = TTaskTriggerType::OneTime;
    const QDateTime now = QDateTime::currentDateTime();
    // The next whole minute, or the one after it when fewer than 10 seconds remain: at 10:41:20
    // the trigger is 10:42, at 10:41:55 it is 10:41 plus 120 s, 10:43.
    trigger.Start = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(now.time().second() > 50 ? 120 : 60);
    task.Triggers = {trigger};
    scheduler.SaveTask(task);
    bool ran = false;
    // Waits up to about 200 s, one second at a time, for the log file and the three copied rows.
    for (int second = 0; second < 200 && !ran; ++second) {
        QThread::sleep(1);
        ran = QFileInfo::exists(options.LogFile) &&
              TargetRows(QStringLiteral("select count(*) from people_copy")) == QStringList{"3"};
    }
    // The task is removed before the checks, so a failing check below leaves nothing in the user's
    // crontab.
    scheduler.DeleteTask(task.Name);
    QProcess list;
    list.start(QStringLiteral("crontab"), {QStringLiteral("-l")});
    list.waitForFinished();
    // The listing equals the earlier one, so the user's own lines stayed as they were.
    EXPECT_EQ(list.readAllStandardOutput(), before);
    EXPECT_TRUE(ran) << ReadFileBytes(options.LogFile).toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(options.LogFile)).contains(session));
}

// The indexes of a target table with their columns (SQLite: their statements), as the catalogue keeps them.
static QStringList IndexNames(TUniConnection& c, bool sqlite, const QString& schema, const QString& table) {
    // On SQLite each row of sqlite_master gives name:statement, with an empty statement for
    // indexes that have none, such as those a primary key makes; on SQL Server each index column
    // gives its own index:column row.
    TUniQuery q;
    q.SetConnection(&c);
    // The table and schema names are put into the statement text as they are.
    q.SetSQL(sqlite ? QStringLiteral("select name || ':' || coalesce(sql, '') from sqlite_master where type = 'index' "
                                     "and tbl_name = '%1'")
                          .arg(table)
                    : QStringLiteral("select i.name + ':' + c.name from sys.indexes i join sys.index_columns ic on "
                                     "ic.object_id = i.object_id and ic.index_id = i.index_id join sys.columns c on "
                                     "c.object_id = ic.object_id and c.column_id = ic.column_id where i.object_id = "
                                     "object_id('%1.%2')")
                          .arg(schema, table));
    q.Open();
    QStringList names;
    for (; !q.Eof(); q.Next())
        names << q.Fields(0)->AsString();
    return names;
}


// Runs that end before any copy: each gives its log line and its exit code.
TEST(CommandLineFailureTest, LogonAndFileFailuresGiveTheirExitCodes) {
    // Runs without a database fixture: a private home and folder, a SQLite source holding an empty
    // table t, and a target path that no file holds yet.
    TTempFolder folder;
    TTempFolder home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.Path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.File(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.File(QStringLiteral(".local")));

    const QString source = folder.File(QStringLiteral("source.db"));
    const QString target = folder.File(QStringLiteral("target.db"));
    {
        TUniConnection create;
        create.ProviderName = QString::fromLatin1(kSqliteProvider);
        create.Database = source;
        create.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        create.Connect();
        create.ExecSQL(QStringLiteral("create table t (id int)"));
        create.Disconnect();
    }
    // section writes a SQLite logon section by hand, with DBType and Database only.
    const auto section = [](const char* name, const QString& file) {
        return QStringLiteral("[%1]\r\nDBType=SQLite\r\nDatabase=%2\r\n").arg(QLatin1String(name), file);
    };
    const QString load = QStringLiteral("[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                                        "SourceTable=t\r\nDestTable=t\r\n");
    const auto write = [&](const QString& name, const QString& text) {
        const QString path = folder.File(name);
        WriteFileBytes(path, text.toUtf8());
        return path;
    };
    // Sessions with no logon sections, with a source section only, with a source file that does
    // not exist, with an upper-case extension, and with a DestFields key that cannot be parsed.
    const QString noSections = write(QStringLiteral("bare.uld"), load);
    const QString sourceOnly = write(QStringLiteral("half.uld"), load + section("SourceDB", source));
    const QString missingSource =
        write(QStringLiteral("gone.uld"), load + section("SourceDB", folder.File(QStringLiteral("no/such.db"))) +
                                              section("TargetDB", target));
    const QString both = section("SourceDB", source) + section("TargetDB", target);
    const QString upperCase = write(QStringLiteral("loud.ULD"), load + both);
    const QString broken = write(QStringLiteral("broken.uld"), load + QStringLiteral("DestFields=id\r\n") + both);

    struct TCase {
        QStringList Args;
        int ExitCode;
        QString LogLine;
    };
    const QString sessionArg = QStringLiteral("session=");
    // The cases cover no logon at all, a source logon without a target, a source file that cannot
    // be opened, an invalid session, a failing preparation, and missing session or workspace
    // files. An empty LogLine is found in any log.
    const QList<TCase> cases = {
        {{}, kLogonFailed, QStringLiteral("[error]\tCan not logon Source DB, no cmd params, no ini values.")},
        {{sessionArg + noSections}, kLogonFailed, QStringLiteral("[error]\tCan not logon Source DB, no cmd params, no ini values.")},
        {{sessionArg + sourceOnly}, kLogonFailed, QStringLiteral("[error]\tCan not logon Target DB, no cmd params, no ini values.")},
        {{sessionArg + missingSource}, kLogonFailed, QStringLiteral("[error]\tCan not via ini login database ")},
        {{sessionArg + upperCase}, kSessionFailed, QStringLiteral("[error]\tinvalid session file: ") + upperCase},
        // An error while the session is prepared names the session and its item.
        {{sessionArg + broken},
         kSessionFailed,
         QStringLiteral("[error]\tSession ") + broken +
             QStringLiteral(", item (source: t, destination: t): TTableDestOptions.LoadFromFile, Parse Fields Error.")},
        {{QStringLiteral("sqlite_database=") + source, sessionArg + folder.File(QStringLiteral("none.uld"))},
         kSessionFailed,
         QStringLiteral("[error]\tsession file: ") + folder.File(QStringLiteral("none.uld")) + QStringLiteral(" not exists.")},
        {{QStringLiteral("sqlite_database=") + source, QStringLiteral("workspace=") + folder.File(QStringLiteral("none.txt"))},
         kSessionFailed,
         QStringLiteral("[error]\tworkspace file: ") + folder.File(QStringLiteral("none.txt")) + QStringLiteral(" not exists.")},
        // Logon parameters alone, with nothing to run, are a successful run.
        {{QStringLiteral("sqlite_database=") + source}, kSuccess, QString()},
    };
    // Each case gets its own log, f1.log onwards.
    int n = 0;
    for (const TCase& c : cases) {
        const QString log = folder.File(QStringLiteral("f%1.log").arg(++n));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(BW_BINARY_PATH), QStringList(c.Args) << QStringLiteral("logfile=") + log);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString text = QString::fromUtf8(ReadFileBytes(log));
        EXPECT_EQ(process.exitCode(), c.ExitCode) << c.Args.join(' ').toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(c.LogLine)) << c.Args.join(' ').toStdString() << "\n" << text.toStdString();
    }
}

// A log file that cannot be opened is told on standard error, with the file and the reason, and
// nothing runs.
TEST(CommandLineFailureTest, ALogFileThatCannotBeOpenedIsToldOnStandardError) {
    TTempFolder folder;
    const QString session = folder.File(QStringLiteral("s.uld"));
    WriteFileBytes(session, "[Load]\r\nConvertType=TableToTable\r\n");
    // Two logs that cannot be opened: a path under folders that do not exist, and the test folder
    // itself, which is a directory.
    for (const QString& log : {folder.File(QStringLiteral("no/such/folder/run.log")), folder.Path()}) {
        QProcess process;
        process.start(QStringLiteral(BW_BINARY_PATH), {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        // Exit code 6, and standard error gives the path in quotes, the reason after a colon, and
        // "nothing ran".
        EXPECT_EQ(process.exitCode(), 6) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("cannot open the log file \"") + log + QStringLiteral("\": ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("nothing ran"))) << error.toStdString();
    }
}

TEST(CommandLineFailureTest, HelpAndVersionStartNoRun) {
    // Three spellings of help, each with a session argument that must not start a run, each
    // printing usage on standard output with exit 0.
    for (const char* arg : {"--help", "-h", "/?"}) {
        QProcess process;
        process.start(QStringLiteral(BW_BINARY_PATH), {QString::fromLatin1(arg), QStringLiteral("session=x.uld")});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << arg;
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // The usage names each of these arguments.
        for (const char* name : {"session=", "workspace=", "source_sql=", "dest_sql=", "sql=", "logfile=", "mssql_server="})
            EXPECT_TRUE(out.contains(QLatin1String(name))) << arg << " " << name;
        // Every exit code the program gives, the log file's included.
        for (int code = 0; code <= 6; ++code)
            EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\n  %1 ").arg(code)))) << arg << " " << code;
        // Code 6 is described as the log file's failure.
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\\n  6 +the log file could not be")))) << arg;
    }
    QProcess process;
    process.start(QStringLiteral(BW_BINARY_PATH), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    // --version prints only the product name and version, with one blank between them.
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
              UAppConstants::ProductName + QLatin1Char(' ') + UAppConstants::Version);
}

TEST_P(CommandLineRunTest, ManyToManyCreatesMissingTablesWithKeysAndIndexes) {
    // On SQL Server source and target share the test database, so the copies go to their own schema.
    const QString schema = IsSqlite() ? QString() : QStringLiteral("copied");
    if (!IsSqlite())
        Exec(QStringLiteral("create schema copied"));
    // people's ids are generated: Ada gets 1, Alan 2, Grace 3.
    Exec(Pick(QStringLiteral("create table people (id integer primary key autoincrement, name varchar(40) not null, "
                             "born varchar(20))"),
              QStringLiteral("create table people (id int identity(1,1) primary key, name nvarchar(40) not null, "
                             "born varchar(20))")));
    for (const char* name : {"Ada", "Alan", "Grace"})
        Exec(QStringLiteral("insert into people (name, born) values ('%1', '1900-01-01')").arg(QLatin1String(name)));
    Exec(QStringLiteral("delete from people where name = 'Alan'")); // the copy keeps id 3 for Grace
    // lines has a primary key of two columns and a separate index on qty.
    Exec(QStringLiteral("create table lines (order_id int not null, line int not null, qty decimal(10,2), "
                        "primary key (order_id, line))"));
    Exec(QStringLiteral("create index ix_lines_qty on lines (qty)"));
    Exec(QStringLiteral("insert into lines values (1, 1, 2.5)"));
    Exec(QStringLiteral("insert into lines values (1, 2, 7)"));
    // Both tables map to "To Be Created", written in two different letter cases, so the run makes
    // them with their keys and indexes.
    QStringList lines = {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
                         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=people,lines"),
                         QStringLiteral("LoadType=Append"),
                         QStringLiteral("TableMaps=-1;people;To Be Created|-1;lines;to be created")};
    // On SQL Server the new tables go into the schema copied.
    if (!schema.isEmpty())
        lines << QStringLiteral("DestSchema=") + schema;
    const QString session = WriteSession(QStringLiteral("all.ula"), lines);
    const QString prefix = schema.isEmpty() ? QString() : schema + QLatin1Char('.');

    TRun run = Run({QStringLiteral("session=") + session});
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    // Grace keeps id 3, so the generated ids are copied as values.
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from %1people order by id").arg(prefix)),
              (QStringList{"1|Ada", "3|Grace"}));
    // The decimal column reads back as 2.5 and 7 on SQLite and with two decimal places on SQL
    // Server.
    EXPECT_EQ(TargetRows(QStringLiteral("select order_id, line, qty from %1lines order by line").arg(prefix)),
              Pick(QStringLiteral("1|1|2.5,1|2|7"), QStringLiteral("1|1|2.50,1|2|7.00")).split(QLatin1Char(',')));
    // On SQL Server the copied id is again an identity column.
    if (!IsSqlite()) {
        EXPECT_EQ(TargetRows(QStringLiteral("select columnproperty(object_id('copied.people'), 'id', 'IsIdentity')")),
                  QStringList{"1"});
    }
    // The keys came along: a duplicate key is refused, and the index exists.
    EXPECT_THROW(Target().ExecSQL(QStringLiteral("insert into %1lines values (1, 1, 0)").arg(prefix)), Exception);
    // Inserting id 1 again into people is refused too.
    EXPECT_THROW(Target().ExecSQL(QStringLiteral("insert into %1people (id, name) values (1, 'again')").arg(prefix)),
                 Exception);
    // With no schema "dbo" is passed, which only the SQL Server query uses; the joined names must
    // mention qty.
    EXPECT_TRUE(IndexNames(Target(), IsSqlite(), schema.isEmpty() ? QStringLiteral("dbo") : schema,
                           QStringLiteral("lines"))
                    .join(' ')
                    .contains(QStringLiteral("qty"), Qt::CaseInsensitive))
        << IndexNames(Target(), IsSqlite(), schema, QStringLiteral("lines")).join(QLatin1Char(' ')).toStdString() << run.Log.toStdString();

    // The tables exist now: a second run replaces their rows and creates nothing again.
    const QString again = WriteSession(QStringLiteral("again.ula"),
                                       QStringList(lines).replaceInStrings(QStringLiteral("LoadType=Append"),
                                                                           QStringLiteral("LoadType=Replace")));
    // The Replace run finds the tables already there, so their rows are replaced: 2 lines, not 4.
    run = Run({QStringLiteral("session=") + again});
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from %1lines").arg(prefix)), QStringList{"2"});
}

// A fixture of its own so that its tests are instantiated for SQL Server only.
class MsSqlCommandLineRunTest : public CommandLineRunTest {};

// A timestamp (row version) column that no source column names is left to the server: the rows are
// copied around it.
TEST_P(MsSqlCommandLineRunTest, TimestampDestinationColumnIsLeftToTheServer) {
    // copied.stamped has a timestamp column ts that no source column names; plain has no target
    // table and is created.
    Exec(QStringLiteral("create schema copied"));
    Exec(QStringLiteral("create table stamped (id int primary key, name varchar(40))"));
    Exec(QStringLiteral("insert into stamped values (1, 'a')"));
    Exec(QStringLiteral("create table plain (id int primary key, name varchar(40))"));
    Exec(QStringLiteral("insert into plain values (1, 'b')"));
    Exec(QStringLiteral("create table copied.stamped (id int primary key, name varchar(40), ts timestamp)"));
    const QString session = WriteSession(
        QStringLiteral("ts.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=stamped,plain"),
         QStringLiteral("LoadType=Append"), QStringLiteral("DestSchema=copied"),
         QStringLiteral("TableMaps=-1;stamped;stamped|-1;plain;To Be Created")});
    const TRun run = Run({QStringLiteral("session=") + session});
    // The copy succeeds without the server's error about explicit timestamp values, and both rows
    // arrive.
    EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString();
    EXPECT_FALSE(run.Log.contains(QStringLiteral("Cannot insert an explicit value into a timestamp column.")))
        << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from copied.stamped")), QStringList{"1|a"});
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from copied.plain")), QStringList{"1|b"});
}

// The three macros instantiate the parameterized tests: CommandLineRunTest for each database type,
// CronRunTest for SQLite only and MsSqlCommandLineRunTest for SQL Server only.
BW_DATABASE_TEST_SUITE(CommandLineRunTest);
BW_SQLITE_TEST_SUITE(CronRunTest);
BW_MSSQL_TEST_SUITE(MsSqlCommandLineRunTest);

