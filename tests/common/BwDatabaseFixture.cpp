/*
 * Connects the database tests to SQLite or to the SQL Server named by BRINDLEWICK_MSSQL. The
 * connection string is split into connection fields and config settings, and databases are created
 * and dropped through short-lived connections to master that retry on failure. A drop can instead
 * be deferred by appending the name to a list file, which DropDeferredMsSqlDatabases reads at the
 * end of the run. TDatabaseTest's SetUp makes a fresh database and a connection to it for each
 * test, and TearDown disconnects before dropping. ServerLacks probes the server's version once and
 * keeps the answer for the whole process.
 */
#include "common/BwDatabaseFixture.h"

#include "db/UOdbcUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "platform/UConfigSettings.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

void ApplyMsSqlEnvironment(TUniConnection& c) {
    const QMap<QString, QString> a = UOdbcUtil::ParseOdbcConnectionString(qEnvironmentVariable("BRINDLEWICK_MSSQL"));
    c.ProviderName = QString::fromLatin1(kMsSqlProvider);
    // SERVER wins; ADDRESS is used only when SERVER is absent.
    QString server = a.value(QStringLiteral("SERVER"), a.value(QStringLiteral("ADDRESS")));
    // "tcp:db1,1433" becomes Server "db1" and Port 1433; with no comma the port comes from PORT,
    // and an absent PORT gives toInt() of an empty string, which is 0.
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    const qsizetype comma = server.indexOf(QLatin1Char(','));
    c.Port = comma >= 0 ? server.mid(comma + 1).toInt() : a.value(QStringLiteral("PORT")).toInt();
    c.Server = comma >= 0 ? server.left(comma) : server;
    c.Username = a.value(QStringLiteral("UID"));
    c.Password = a.value(QStringLiteral("PWD"));
    // Only "yes", in any case, selects Windows authentication; any other value, or none, uses
    // server authentication with UID and PWD.
    const bool trusted = a.value(QStringLiteral("TRUSTED_CONNECTION")).compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
    c.SpecificOptions.SetValue(QStringLiteral("Authentication"), trusted ? QStringLiteral("auWindows") : QStringLiteral("auServer"));
    // The current config settings are copied, changed and written back whole, so each call
    // replaces the driver and attributes an earlier call set.
    TConfigSettings settings = TConfigSettings::Current();
    settings.SqlServerDriver = a.value(QStringLiteral("DRIVER"));
    QStringList extra;
    // Keys outside the known list are passed on as key=value with the value run through
    // QuoteValue, joined by ";" in the map's key order. DATABASE is known but not applied here:
    // callers set the database themselves.
    for (auto it = a.begin(); it != a.end(); ++it) {
        static const QStringList known = {QStringLiteral("SERVER"),   QStringLiteral("ADDRESS"), QStringLiteral("PORT"),
                                          QStringLiteral("UID"),      QStringLiteral("PWD"),     QStringLiteral("DRIVER"),
                                          QStringLiteral("DATABASE"), QStringLiteral("TRUSTED_CONNECTION")};
        if (!known.contains(it.key()))
            extra << it.key() + QLatin1Char('=') + UOdbcUtil::QuoteValue(it.value());
    }
    settings.SqlServerAttributes = extra.join(QLatin1Char(';'));
    TConfigSettings::Set(settings);
}

namespace {
// Runs `sql` on the server's master database, a few times when the server refuses it for a moment:
// test programs run in parallel, and two of them creating or dropping databases at once can collide
// ("tuple concurrently updated" on some servers); a connection just closed may still hold the
// database for a moment.
void ExecOnMaster(const QString& sql) {
    // Up to 10 attempts, each on a new connection, with waits of 100, 200, ... 900 ms between them
    // (4.5 s in all); the tenth failure is rethrown to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            TUniConnection master;
            ApplyMsSqlEnvironment(master);
            master.Connect();
            master.ExecSQL(sql);
            master.Disconnect();
            return;
        } catch (const std::exception&) {
            if (attempt >= 10)
                throw;
            QThread::msleep(100 * attempt);
        }
    }
}
} // namespace

// The name goes into the statement unquoted, so it must be a plain identifier such as
// NewMsSqlDatabaseName gives.
void CreateMsSqlDatabase(const QString& name) { ExecOnMaster(QStringLiteral("create database ") + name); }

void DropMsSqlDatabase(const QString& name) {
    const QString deferred = qEnvironmentVariable("BW_TEST_DATABASES_TO_DROP");
    // The deferral needs both the list variable and the gap; when the file cannot be opened or the
    // write adds nothing, the code falls through to an immediate drop.
    if (!deferred.isEmpty() && ServerLacks(TServerGap::CatalogueReadsBesideADrop)) {
        // One short write in append mode: test programs running side by side add their lines whole.
        QFile list(deferred);
        if (list.open(QIODevice::WriteOnly | QIODevice::Append) &&
            list.write((name + QLatin1Char('\n')).toUtf8()) > 0)
            return;
    }
    // Connections of the test that are still open would keep the database; SINGLE_USER closes them on
    // SQL Server. A server that does not have it (the local test server) drops a database nobody uses.
    try {
        TUniConnection master;
        ApplyMsSqlEnvironment(master);
        master.Connect();
        master.ExecSQL(QStringLiteral("alter database ") + name + QStringLiteral(" set single_user with rollback immediate"));
    } catch (const std::exception&) {
    }
    ExecOnMaster(QStringLiteral("drop database ") + name);
}

QStringList DropDeferredMsSqlDatabases() {
    const QString deferred = qEnvironmentVariable("BW_TEST_DATABASES_TO_DROP");
    QFile list(deferred);
    // With no variable or no file there is nothing to drop and no failure to report.
    if (deferred.isEmpty() || !list.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // Blank lines are skipped, and a repeated name is kept once so it is dropped only once.
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    list.close();
    QStringList failures;
    QStringList kept;
    if (!names.isEmpty()) {
        TUniConnection master;
        ApplyMsSqlEnvironment(master);
        master.Connect();
        // One read of sys.databases up front; names that no longer exist are skipped, compared
        // case-insensitively. A failure to connect here throws out before the file is changed.
        const QStringList existing = QueryRows(master, QStringLiteral("select name from sys.databases"));
        master.Disconnect();
        for (const QString& name : names) {
            if (!existing.contains(name, Qt::CaseInsensitive))
                continue;
            try {
                ExecOnMaster(QStringLiteral("drop database ") + name);
            } catch (const std::exception& error) {
                failures << name + QStringLiteral(": ") + QString::fromUtf8(error.what());
                kept << name;
            }
        }
    }
    // The file is removed when every listed database is gone; otherwise it is rewritten with just
    // the kept names, so a later call retries only those.
    if (kept.isEmpty()) {
        QFile::remove(deferred);
    } else if (list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        list.write((kept.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return failures;
}

// The gap is not looked at: every gap gets the same answer. The static initialiser runs once per
// process, connecting on the first call; without BRINDLEWICK_MSSQL it answers false and connects
// to nothing.
bool ServerLacks(TServerGap) {
    // Every gap listed is one of the local test server's; a real SQL Server has none of them.
    static const bool testServer = [] {
        if (qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL"))
            return false;
        TUniConnection master;
        ApplyMsSqlEnvironment(master);
        master.Connect();
        const QStringList version = QueryRows(master, QStringLiteral("select @@version"));
        return !version.isEmpty() && version.first().contains(QStringLiteral("Babelfish"), Qt::CaseInsensitive);
    }();
    return testServer;
}

QString NewMsSqlDatabaseName(const QString& prefix) {
    // The number is 64 random bits in lower-case hexadecimal with no leading zeros, so "bw_test"
    // gives "bw_test_" followed by up to 16 hex digits.
    return prefix + QStringLiteral("_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
}

bool TDatabaseTest::IsSqlite() const { return Provider() == QLatin1String(kSqliteProvider); }

void TDatabaseTest::ApplySettings(TUniConnection& c) const {
    if (IsSqlite()) {
        c.ProviderName = QString::fromLatin1(kSqliteProvider);
        // FFile is set by SetUp before this is first called, so the SQLite branch needs SetUp to
        // have run.
        c.Database = FFile;
        return;
    }
    ApplyMsSqlEnvironment(c);
    c.Database = FMsSqlDatabase;
}

void TDatabaseTest::SetUp() {
    // GTEST_SKIP returns from SetUp with FConnection null and FMsSqlDatabase empty, which TearDown
    // checks before using them.
    if (!IsSqlite() && qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL"))
        GTEST_SKIP() << "BRINDLEWICK_MSSQL is not set: no SQL Server to test against";
    FConnection = std::make_unique<TUniConnection>();
    if (IsSqlite()) {
        FFile = FFolder.File(QStringLiteral("test.db"));
        ApplySettings(*FConnection);
        // The file does not exist yet; this option lets Connect create it.
        FConnection->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        FConnection->Connect();
        return;
    }
    // The name is stored before the database is created, so TearDown drops it whenever it is set.
    FMsSqlDatabase = NewMsSqlDatabaseName(QStringLiteral("bw_test"));
    CreateMsSqlDatabase(FMsSqlDatabase);
    ApplySettings(*FConnection);
    FConnection->Connect();
}

void TDatabaseTest::TearDown() {
    // The connection is closed before the drop, since an open connection would hold the database.
    if (FConnection)
        FConnection->Disconnect();
    FConnection.reset();
    if (!FMsSqlDatabase.isEmpty())
        DropMsSqlDatabase(FMsSqlDatabase);
}

std::unique_ptr<TUniConnection> TDatabaseTest::NewConnection() const {
    auto c = std::make_unique<TUniConnection>();
    ApplySettings(*c);
    return c;
}

void TDatabaseTest::Exec(const QString& sql) { FConnection->ExecSQL(sql); }

QStringList QueryRows(TUniConnection& connection, const QString& sql) {
    // The query runs on the caller's connection, which must already be connected, and every row is
    // read until Eof.
    TUniQuery q;
    q.SetConnection(&connection);
    q.SetSQL(sql);
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i)->IsNull() ? QStringLiteral("<null>") : q.Fields(i)->AsString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
