/*
 * Reads the process's memory figures from /proc/self/status and builds an unconnected SQL Server
 * connection from the ODBC connection string in BRINDLEWICK_MSSQL. StatusKb does the parsing that
 * PeakKb relies on. MsSqlConnection also replaces the process's current TConfigSettings, a side
 * effect every later connection sees.
 */
#include "BwBenchSupport.h"

#include "db/UOdbcUtil.h"
#include "platform/UConfigSettings.h"

#include <QMap>
#include <QStringList>
#include <fstream>
#include <string>

namespace UBenchSupport {

// Matches the key as a line prefix, then std::stol skips the spaces after it and stops at the
// unit: "VmHWM:   20480 kB" gives 20480. A missing file or key gives 0.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = key;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

long PeakKb() { return StatusKb("VmHWM:"); }

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::unique_ptr<TUniConnection> MsSqlConnection(const QString& database) {
    const QMap<QString, QString> a = UOdbcUtil::ParseOdbcConnectionString(qEnvironmentVariable("BRINDLEWICK_MSSQL"));
    auto c = std::make_unique<TUniConnection>();
    c->ProviderName = QStringLiteral("SQL Server");
    QString server = a.value(QStringLiteral("SERVER"), a.value(QStringLiteral("ADDRESS")));
    // "tcp:host,1433" becomes Server "host" and Port 1433; without a comma the PORT attribute is
    // used, and a missing one gives 0.
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    const qsizetype comma = server.indexOf(QLatin1Char(','));
    c->Server = comma >= 0 ? server.left(comma) : server;
    c->Port = comma >= 0 ? server.mid(comma + 1).toInt() : a.value(QStringLiteral("PORT")).toInt();
    c->Username = a.value(QStringLiteral("UID"));
    c->Password = a.value(QStringLiteral("PWD"));
    c->Database = database;
    c->SpecificOptions.SetValue(QStringLiteral("Authentication"), QStringLiteral("auServer"));
    TConfigSettings settings = TConfigSettings::Current();
    settings.SqlServerDriver = a.value(QStringLiteral("DRIVER"));
    QStringList extra;
    // DATABASE is left out because the argument names the database.
    static const QStringList known = {QStringLiteral("SERVER"), QStringLiteral("ADDRESS"), QStringLiteral("PORT"),
                                      QStringLiteral("UID"),    QStringLiteral("PWD"),     QStringLiteral("DRIVER"),
                                      QStringLiteral("DATABASE")};
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!known.contains(it.key()))
            extra << it.key() + QLatin1Char('=') + UOdbcUtil::QuoteValue(it.value());
    settings.SqlServerAttributes = extra.join(QLatin1Char(';'));
    TConfigSettings::Set(settings);
    return c;
}

} // namespace UBenchSupport
