#include "automation/UCmdLineUsage.h"

#include "app/UAppConstants.h"

namespace UCmdLineUsage {

QString UsageText(const QString& programName) {
    return QStringLiteral(
               "Usage: %1 name=value ...\n"
               "Without arguments the window opens. Every argument is one name=value pair; names are\n"
               "matched without regard to letter case and the first of a name wins.\n"
               "\n"
               "  session=FILE      run a session file (.uld, .ulq, .ula, .uls); its \"SourceDB\" and\n"
               "                    \"TargetDB\" sections log the databases on when no logon\n"
               "                    parameters are given\n"
               "  workspace=FILE    run every session file listed in FILE, one path per line\n"
               "  source_sql=FILE   run an SQL script on the source database\n"
               "  dest_sql=FILE     run an SQL script on the target database\n"
               "  sql=FILE          run an SQL script on the source database, else on the target\n"
               "  logfile=FILE      write the run's log to FILE\n"
               "  mssql_server=, mssql_port=, mssql_database=, mssql_username=, mssql_password=,\n"
               "  mssql_auth=       log both databases on to this SQL Server (short names: server,\n"
               "                    port, database, username, password, auth)\n"
               "  sqlite_database=FILE  log both databases on to this SQLite file\n"
               "\n"
               "  --wizard=KIND     open the copy wizard for a new session of KIND: TableToTable,\n"
               "                    QueryToTable, TableSetToTableSet or TableSetToTable\n"
               "  --open=FILE       open the session file FILE in the copy wizard at its summary page\n"
               "  --logon=FILE      with --wizard or --open: log the databases on from the \"SourceDB\"\n"
               "                    and \"TargetDB\" sections of FILE; without it from the logon\n"
               "                    parameters above, else from the sections of the opened file\n"
               "\n"
               "  --help, -h, /?    show this text\n"
               "  --version         show the version\n"
               "\n"
               "Exit codes: 0 every run succeeded; 1 internal error; 2 logon failed; 3 a session or\n"
               "workspace could not be loaded or run; 4 an item failed or was only partly copied;\n"
               "5 the SQL file failed.\n")
        .arg(programName);
}

QString VersionText() { return UAppConstants::ProductName + QLatin1Char(' ') + UAppConstants::Version + QLatin1Char('\n'); }

QString InfoText(const QStringList& arguments, const QString& programName) {
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("/?"))
            return UsageText(programName);
        if (argument == QLatin1String("--version"))
            return VersionText();
    }
    return {};
}

} // namespace UCmdLineUsage
