#include "db/USQLServerUniProvider.h"

#include "db/UOdbcUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "platform/UConfigSettings.h"

#include <QRegularExpression>

namespace {
const char* const kDefaultDrivers[] = {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server", "FreeTDS"};
constexpr int kDefaultPort = 1433;
} // namespace

QString TSQLServerUniProvider::DriverName() {
    const QString configured = TConfigSettings::Current().SqlServerDriver.trimmed();
    if (!configured.isEmpty())
        return configured;
    const QStringList installed = UOdbcUtil::InstalledDrivers();
    for (const char* name : kDefaultDrivers)
        for (const QString& driver : installed)
            if (driver.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return driver;
    throw EUniError(QStringLiteral("No ODBC driver for SQL Server is installed. Install \"ODBC Driver 18 for SQL "
                                   "Server\", \"ODBC Driver 17 for SQL Server\" or \"FreeTDS\", or name the driver "
                                   "in config.ini ([ODBC] SqlServerDriver)."));
}

bool TSQLServerUniProvider::IsFreeTds(const QString& driverName) {
    return driverName.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) ||
           driverName.contains(QStringLiteral("tdsodbc"), Qt::CaseInsensitive);
}

QString TSQLServerUniProvider::ConnectionString(const TUniConnection& c) const {
    using UOdbcUtil::QuoteValue;
    const QString driver = DriverName();
    const bool freeTds = IsFreeTds(driver);
    const QString host = c.Server.trimmed();
    // A named instance (host\instance) is found through the server's browser service unless a port other
    // than the default is given.
    const bool instance = host.contains(QLatin1Char('\\'));
    const bool withPort = c.Port > 0 && !(instance && c.Port == kDefaultPort);
    QStringList parts;
    parts << QStringLiteral("Driver=") + QuoteValue(driver);
    if (freeTds) {
        parts << QStringLiteral("Server=") + QuoteValue(host);
        if (withPort)
            parts << QStringLiteral("Port=%1").arg(c.Port);
        // TDS 7.4 carries (n)varchar(max), datetime2 and datetimeoffset natively; UTF-8 on the client side
        // keeps every character.
        parts << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    } else {
        parts << QStringLiteral("Server=") + QuoteValue(withPort ? host + QLatin1Char(',') + QString::number(c.Port) : host);
        // Several open results per connection (a count next to an open read, for instance).
        parts << QStringLiteral("MARS_Connection=yes");
    }
    parts << QStringLiteral("APP=") + QuoteValue(QStringLiteral("Brindlewick"));
    if (!c.Database.isEmpty())
        parts << QStringLiteral("Database=") + QuoteValue(c.Database);
    if (c.SpecificOptions.Values(QStringLiteral("Authentication")).compare(QStringLiteral("auWindows"),
                                                                          Qt::CaseInsensitive) == 0) {
        // The driver's integrated (Kerberos or Windows) login.
        parts << QStringLiteral("Trusted_Connection=yes");
    } else {
        parts << QStringLiteral("UID=") + QuoteValue(c.Username) << QStringLiteral("PWD=") + QuoteValue(c.Password);
    }
    QString text = parts.join(QLatin1Char(';')) + QLatin1Char(';');
    const QString extra = TConfigSettings::Current().SqlServerAttributes.trimmed();
    if (!extra.isEmpty())
        text += extra.endsWith(QLatin1Char(';')) ? extra : extra + QLatin1Char(';');
    return text;
}

bool TSQLServerUniProvider::MultipleActiveStatements(const TUniConnection& connection) const {
    // Microsoft's drivers run with MARS; FreeTDS allows one open result per connection.
    return !IsFreeTds(connection.DriverName().isEmpty() ? DriverName() : connection.DriverName());
}

void TSQLServerUniProvider::BeforeConnect(TUniConnection& connection) {
    TUniProvider::BeforeConnect(connection);
    FFreeTds = IsFreeTds(DriverName());
}

void TSQLServerUniProvider::AfterConnect(TUniConnection& connection) const {
    const int seconds = TConfigSettings::Current().EffectiveLockTimeout(-1);
    if (seconds < 0)
        return;
    connection.ExecSQL(QStringLiteral("SET LOCK_TIMEOUT %1").arg(qMin<qint64>(qint64(seconds) * 1000, 2147483647)));
}

bool TSQLServerUniProvider::IsLockTimeout(int nativeError, const QString& message) const {
    return nativeError == 1222 || message.contains(QStringLiteral("Lock request time out period exceeded"));
}

bool TSQLServerUniProvider::IsDatabaseFailure(const QString& sqlState, int nativeError, const QString& message) const {
    Q_UNUSED(message);
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01"))
        return true;
    switch (nativeError) {
    case 208:
    case 229:
    case 230:
    case 262:
    case 701:
    case 823:
    case 824:
    case 825:
    case 1101:
    case 1105:
    case 1204:
    case 3906:
    case 8645:
    case 9001:
    case 9002:
    case 10928:
    case 10929:
    case 40197:
    case 40501:
    case 40613:
        return true;
    default:
        return false;
    }
}

QString TSQLServerUniProvider::SavepointSql(const QString& name) const {
    return QStringLiteral("SAVE TRANSACTION ") + name;
}

QString TSQLServerUniProvider::RollbackToSavepointSql(const QString& name) const {
    return QStringLiteral("ROLLBACK TRANSACTION ") + name;
}

bool TSQLServerUniProvider::ServerTransactionActive(TUniConnection& connection) const {
    TUniQuery query;
    query.ParamCheck = false;
    query.QueryRecCount = false;
    query.UniDirectional = true;
    query.SetConnection(&connection);
    // A SELECT that reads no table starts no implicit transaction.
    query.SetSQL(QStringLiteral("select XACT_STATE()"));
    query.Open();
    const bool active = !query.Eof() && query.Fields(0)->AsInteger() == 1;
    query.Close();
    return active;
}

QString TSQLServerUniProvider::ReleaseSavepointSql(const QString& name) const {
    Q_UNUSED(name);
    return {}; // SQL Server savepoints end with their transaction
}

TSqlScriptOptions TSQLServerUniProvider::ScriptOptions() const {
    TSqlScriptOptions options;
    options.RoutineRunsToBatchEnd = true;
    return options;
}

QString TSQLServerUniProvider::MetaDataTypeName(const QString& driverTypeName) const {
    // The drivers name identity columns "int identity", "bigint identity" ...; the type is the first word.
    QString name = driverTypeName;
    if (name.endsWith(QStringLiteral(" identity"), Qt::CaseInsensitive))
        name.chop(9);
    return name;
}

qsizetype TSQLServerUniProvider::TopLevelOrderBy(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype found = -1;
    int depth = 0;
    qsizetype i = 0;
    const auto skipQuoted = [&](QChar close) {
        ++i;
        while (i < n) {
            if (sql.at(i) == close) {
                if (i + 1 < n && sql.at(i + 1) == close) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            skipQuoted(c);
        } else if (c == QLatin1Char('[')) {
            skipQuoted(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < n && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
                ++end;
            if (depth == 0 && sql.mid(i, end - i).compare(QStringLiteral("order"), Qt::CaseInsensitive) == 0) {
                qsizetype next = end;
                while (next < n && sql.at(next).isSpace())
                    ++next;
                if (sql.mid(next, 2).compare(QStringLiteral("by"), Qt::CaseInsensitive) == 0 &&
                    (next + 2 == n || !sql.at(next + 2).isLetterOrNumber()))
                    found = i;
            }
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

QString TSQLServerUniProvider::CountSql(const QString& sql) const {
    const qsizetype order = TopLevelOrderBy(sql);
    static const QRegularExpression offset(QStringLiteral("\\boffset\\b"), QRegularExpression::CaseInsensitiveOption);
    if (order >= 0 && !offset.match(sql, order).hasMatch())
        return TUniProvider::CountSql(sql.left(order).trimmed());
    return TUniProvider::CountSql(sql);
}
