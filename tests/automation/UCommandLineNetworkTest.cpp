#include "common/BwDatabaseFixture.h"
#include "common/BwSshServer.h"
#include "common/BwTdsRelay.h"

#include "core/UAppConstants.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/UConfigSettings.h"
#include "platform/UIniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
constexpr int kSuccess = 0;
constexpr int kLogonFailed = 2;
constexpr int kItemFailed = 4;
} // namespace

// Runs the real program against the SQL Server of the test database with the target's connection
// taking another road: through a relay of the test's own that can break it, or through an SSH tunnel.
class CommandLineNetworkTest : public TDatabaseTest {
protected:
    struct TRun {
        int ExitCode = -1;
        QString Log;
    };

    void SetUp() override {
        TDatabaseTest::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert(QStringLiteral("HOME"), FHome.Path());
        FEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.File(QStringLiteral(".config")));
        FEnv.insert(QStringLiteral("XDG_DATA_HOME"), FHome.File(QStringLiteral(".local")));
        FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FDataFolder = FHome.File(QStringLiteral(".config/") + UAppConstants::ProductName);
        QDir().mkpath(FDataFolder);
        const TConfigSettings& settings = TConfigSettings::Current();
        TIniFile config(FDataFolder + QStringLiteral("/config.ini"));
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqlServerDriver"),
                           settings.SqlServerDriver);
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqlServerAttributes"),
                           settings.SqlServerAttributes);
    }

    // A session file: "[Load]" with `lines`, and the logons of the test database, the target's (and
    // the source's, when given) changed by `target` (`source`): the road it takes.
    QString WriteSession(const QString& name, const QStringList& lines,
                         const std::function<void(TMsSqlDBLogonOption&)>& target,
                         const std::function<void(TMsSqlDBLogonOption&)>& source = {}) {
        const QString path = Folder().File(name);
        QByteArray text = "[Load]\r\n";
        for (const QString& line : lines)
            text += line.toUtf8() + "\r\n";
        WriteFileBytes(path, text);
        for (const bool isTarget : {false, true}) {
            TDBObjectFactory db(QStringLiteral("MsSql"));
            auto* option = dynamic_cast<TMsSqlDBLogonOption*>(db.Logon()->LogonOption());
            option->ReadDBConnection(&Conn());
            if (isTarget)
                target(*option);
            else if (source)
                source(*option);
            option->SaveToIni(path, isTarget ? QStringLiteral("TargetDB") : QStringLiteral("SourceDB"));
        }
        return path;
    }

    TRun Run(const QString& session) {
        const QString log = Folder().File(QStringLiteral("run%1.log").arg(++FRuns));
        QProcess process;
        process.setProcessEnvironment(FEnv);
        process.start(QStringLiteral(BW_BINARY_PATH),
                      {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log});
        EXPECT_TRUE(process.waitForFinished(120000));
        TRun run;
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Log = QString::fromUtf8(ReadFileBytes(log));
        return run;
    }

    QStringList Rows(const QString& sql) { return QueryRows(Conn(), sql); }

    // `rows` rows (id 1 .. rows, a name) in table `name`.
    void FillSource(const QString& name, int rows) {
        Exec(QStringLiteral("create table %1 (id int primary key, name varchar(40))").arg(name));
        for (int from = 1; from <= rows; from += 500) {
            QStringList values;
            for (int id = from; id < from + 500 && id <= rows; ++id)
                values << QStringLiteral("(%1, 'name %1')").arg(id);
            Exec(QStringLiteral("insert into %1 values ").arg(name) + values.join(QLatin1Char(',')));
        }
    }

    static QStringList TableSession(const QString& source, const QString& dest, const QString& loadType) {
        return {QStringLiteral("ConvertType=TableToTable"), QStringLiteral("SourceType=Table"),
                QStringLiteral("DestType=Table"),           QStringLiteral("SourceTable=") + source,
                QStringLiteral("DestTable=") + dest,        QStringLiteral("LoadType=") + loadType};
    }

    TTempFolder FHome;
    QString FDataFolder;
    QProcessEnvironment FEnv;
    int FRuns = 0;
};

// The rows the log reports as copied ("Total Convert Records: "), or -1.
static int ReportedRows(const QString& log) {
    static const QRegularExpression total(QStringLiteral("Total Convert Records: (\\d+)"));
    const QRegularExpressionMatch match = total.match(log);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A connection broken in the middle of a copy ends the item at once with the driver's message: no
// row is blamed for it (nothing goes to the bad file), the log counts exactly the rows that are in
// the destination, and none of them is written twice. A connection broken during a commit leaves
// those rows' fate unknown, and the log says so.
TEST_P(CommandLineNetworkTest, ConnectionLostInTheMiddleOfACopy) {
    using TCut = TTdsRelay::TCut;
    struct TCase {
        const char* Name;
        QString LoadType; // 0 Append, 1 Replace, 2 Update
        TTdsRelay::TRule Rule;
        // The rows this run wrote into the destination, and how many of them the log counts (-1: as
        // many as the source delivered before the break).
        int Written;
        int Reported;
        // The relay stands between the program and its source (else its target).
        bool Source = false;
    };
    const auto isCommit = [](const TTdsPacket& p) {
        return p.TransactionRequest() == TTdsPacket::CommitRequest;
    };
    auto rpcAfterFirstCommit = std::make_shared<int>(0);
    // 2500 rows go as batches of 1000, 1000 and 500 rows, each committed by itself (Append, Replace), or
    // one by one with a commit every 100 rows (Update). A batch travels in several packets, whether as a
    // parameter array (remote calls) or as a statement of literals (an SQL batch).
    const QList<TCase> cases = {
        {"in the second batch", QStringLiteral("0"),
         CutWhen(
             [](const TTdsPacket& p, int commits) {
                 return commits == 1 && (p.Type == TTdsPacket::Rpc || p.Type == TTdsPacket::SqlBatch) && !p.Last;
             },
             TCut::Before),
         1000, 1000},
        {"at the second commit", QStringLiteral("0"),
         CutWhen([isCommit](const TTdsPacket& p, int commits) { return commits == 1 && isCommit(p); },
                 TCut::AfterAnswer),
         2000, 1000},
        {"while emptying", QStringLiteral("1"),
         CutWhen([](const TTdsPacket& p, int) { return p.Mentions(QStringLiteral("truncate table")); },
                 TCut::Before),
         0, 0},
        {"in the second hundred of updates", QStringLiteral("2"),
         CutWhen(
             [rpcAfterFirstCommit](const TTdsPacket& p, int commits) {
                 return commits == 1 && p.Type == TTdsPacket::Rpc && ++*rpcAfterFirstCommit == 50;
             },
             TCut::Before),
         100, 100},
        {"while reading the source", QStringLiteral("0"),
         CutWhen(
             [](const TTdsPacket& p, int) {
                 return p.Mentions(QStringLiteral("[source]")) && !p.Mentions(QStringLiteral("count("));
             },
             TCut::InAnswer),
         -1, -1, true},
    };
    FillSource(QStringLiteral("source"), 2500);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec(QStringLiteral("if object_id('dest') is not null drop table dest"));
        Exec(QStringLiteral("create table dest (id int, name varchar(40))"));
        if (c.LoadType == QLatin1String("1"))
            Exec(QStringLiteral("insert into dest select id, 'old' from source where id <= 7"));
        if (c.LoadType == QLatin1String("2"))
            Exec(QStringLiteral("insert into dest select id, 'old' from source"));
        TTdsRelay relay(Conn().Server, Conn().Port ? Conn().Port : 1433);
        ASSERT_GT(relay.Port(), 0);
        relay.SetRule(c.Rule);
        relay.SetAnswerBytes(20000);
        QStringList lines = TableSession(QStringLiteral("source"), QStringLiteral("dest"), c.LoadType);
        if (c.LoadType == QLatin1String("2"))
            lines << QStringLiteral("UpdateKey=id");
        const auto throughRelay = [&relay](TMsSqlDBLogonOption& logon) {
            logon.Port = QString::number(relay.Port());
        };
        const QString session =
            c.Source ? WriteSession(
                           QStringLiteral("cut.uld"), lines, [](TMsSqlDBLogonOption&) {}, throughRelay)
                     : WriteSession(QStringLiteral("cut.uld"), lines, throughRelay);

        const TRun run = Run(session);
        ASSERT_TRUE(relay.HasCut());
        EXPECT_EQ(run.ExitCode, kItemFailed) << run.Log.toStdString();
        // FreeTDS's texts for a connection closed under it.
        static const QRegularExpression driver(
            QStringLiteral(
                "\\[error\\]\t((?!\r\n\\[\\d{4}-).)*(Unexpected EOF from the server|Write to the server "
                "failed|Read from the server failed|Communication link failure)"),
            QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(driver.match(run.Log).hasMatch()) << run.Log.toStdString();
        EXPECT_FALSE(run.Log.contains(QStringLiteral("Please see the Bad File"))) << run.Log.toStdString();
        const int reported = ReportedRows(run.Log);
        const int written = c.Written < 0 ? reported : c.Written;
        EXPECT_EQ(reported, c.Reported < 0 ? written : c.Reported) << run.Log.toStdString();
        EXPECT_EQ(run.Log.contains(QStringLiteral("whether they were written is unknown")),
                  written != reported)
            << run.Log.toStdString();
        // The rows of unknown fate are those of the commit that broke, not the rows handed over after them.
        if (written != reported) {
            EXPECT_TRUE(
                run.Log.contains(QStringLiteral("while the last %1 rows handed over were being committed")
                                     .arg(written - reported)))
                << run.Log.toStdString();
        }
        const QStringList counts =
            Rows(QStringLiteral("select count(*), count(distinct id), coalesce(sum(case when name = 'old' "
                                "then 0 else 1 end), 0) from dest"));
        const int total = c.LoadType == QLatin1String("2")   ? 2500
                          : c.LoadType == QLatin1String("1") ? 7
                                                             : written;
        EXPECT_EQ(counts, QStringList{QStringLiteral("%1|%1|%2").arg(total).arg(written)});
    }
}

// The target logs on through an SSH tunnel to the test's own OpenSSH server, with a password and with
// a key: the host key must be known beforehand (a run without a window cannot ask), the rows go
// through, and when the run ends its SSH connection ends too.
TEST_P(CommandLineNetworkTest, CopiesThroughAnSshTunnel) {
    QString reason;
    switch (TSshServer::Availability(reason)) {
    case TSshServer::TAvailability::NotInstalled:
        FAIL() << reason.toStdString();
    case TSshServer::TAvailability::NotRoot:
        GTEST_SKIP() << reason.toStdString();
    case TSshServer::TAvailability::Available:
        break;
    }
    if (Conn().Server != QLatin1String("127.0.0.1") && Conn().Server != QLatin1String("localhost"))
        GTEST_SKIP() << "the SQL Server of BRINDLEWICK_MSSQL is not on this machine";
    TSshServer server;
    const QString started = server.Start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    FillSource(QStringLiteral("source"), 3);
    Exec(QStringLiteral("create table dest (id int, name varchar(40))"));
    const auto session = [&](const QString& name, const QString& password) {
        return WriteSession(
            name, TableSession(QStringLiteral("source"), QStringLiteral("dest"), QStringLiteral("0")),
            [&](TMsSqlDBLogonOption& target) {
                target.UseSSH = true;
                target.SSHOption->SSHHost = QStringLiteral("127.0.0.1");
                target.SSHOption->SSHPort = server.Port();
                target.SSHOption->SSHUserName = QString::fromLatin1(TSshServer::UserName);
                target.SSHOption->SSHPassword = password;
            });
    };
    const QString byPassword = session(QStringLiteral("password.uld"), server.Password());
    const QString byKey = session(QStringLiteral("key.uld"), QString());

    // The server's key is not known: the run cannot ask anyone, so it refuses the server.
    TRun run = Run(byPassword);
    EXPECT_EQ(run.ExitCode, kLogonFailed) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.contains(
        QStringLiteral("[error]\tCan not via ini login database %1. At SSH connect: The host key of "
                       "SSH server 127.0.0.1 is not known (fingerprint SHA256:")
            .arg(Conn().Database)))
        << run.Log.toStdString();
    EXPECT_TRUE(server.WaitForNoSession(10000)) << server.Log().toStdString();

    // Known, it is taken; with the password and then with the key in the data folder.
    WriteFileBytes(FDataFolder + QStringLiteral("/known_hosts"), server.KnownHostsLine().toUtf8() + "\n");
    ASSERT_TRUE(QFile::copy(server.ClientKeyFile(), FDataFolder + QStringLiteral("/id_ed25519")));
    int copies = 0;
    for (const QString& file : {byPassword, byKey}) {
        SCOPED_TRACE(file.toStdString());
        run = Run(file);
        EXPECT_EQ(run.ExitCode, kSuccess) << run.Log.toStdString() << server.Log().toStdString();
        EXPECT_EQ(ReportedRows(run.Log), 3) << run.Log.toStdString();
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from dest")),
                  QStringList{QString::number(3 * ++copies)});
        // The run's SSH connection ended with it.
        EXPECT_TRUE(server.WaitForNoSession(10000)) << server.Log().toStdString();
    }
    const QString log = server.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Accepted password for brindlewick-ssh"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Accepted publickey for brindlewick-ssh"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, CommandLineNetworkTest, ::testing::Values(kMsSqlProvider),
                         [](const ::testing::TestParamInfo<const char*>&) { return std::string("MsSql"); });
