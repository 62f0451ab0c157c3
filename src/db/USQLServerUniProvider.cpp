#include "db/USQLServerUniProvider.h"

#include "app/UConfigSettings.h"
#include "db/UOdbcUtil.h"
#include "db/UUniConnection.h"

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

QString TSQLServerUniProvider::SavepointSql(const QString& name) const {
    return QStringLiteral("SAVE TRANSACTION ") + name;
}

QString TSQLServerUniProvider::RollbackToSavepointSql(const QString& name) const {
    return QStringLiteral("ROLLBACK TRANSACTION ") + name;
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
