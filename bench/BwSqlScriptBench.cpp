// Time and memory of the command line's road of an SQL script file: a script of small insert
// statements (with comments, strings holding ";" and "--", and GO lines) of a given size is run
// through `TSqlFileRunner::Run` on an SQLite file, with the log written to a file as the command line
// writes it. For each size it reports the seconds, the statements per second and the growth of the
// peak resident size while the script ran. A time that grows with the square of the size shows as a
// falling rate.
// Usage: BwSqlScriptBench [nolog] [megabytes ...]   (default 1 2 4 50; "nolog": no log file, to
// tell the time of the log's lines from the rest)

#include "app/UClassInit.h"
#include "automation/USqlFileRunner.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long CurrentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Writes a script of about `bytes` bytes into `fileName`, in one transaction; returns the number of
// insert statements.
qint64 WriteScript(const QString& fileName, qint64 bytes) {
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write("-- generated script\ncreate table t (id int, name varchar(40), note varchar(80));\n"
               "begin transaction;\n");
    qint64 count = 0;
    QByteArray block;
    while (file.size() + block.size() < bytes) {
        ++count;
        block += "insert into t (id, name, note) values (" + QByteArray::number(count) + ", 'name " +
                 QByteArray::number(count) + "', 'a; b -- c /* d */ é');\n";
        if (count % 1000 == 0)
            block += "-- block " + QByteArray::number(count / 1000) + "\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    file.write("commit;\n");
    return count;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterMsSqlDBClasses();
    RegisterSqliteDBClasses();
    QList<int> sizes;
    bool logged = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "nolog")
            logged = false;
        else
            sizes << std::max(1, std::atoi(argv[i]));
    }
    if (sizes.isEmpty())
        sizes = {1, 2, 4, 50};
    QTemporaryDir dir;
    TLogger& log = TLog::GetLogger(QStringLiteral("cmdline"));
    for (int megabytes : sizes) {
        const QString script = dir.filePath(QStringLiteral("script%1.sql").arg(megabytes));
        const qint64 statements = WriteScript(script, qint64(megabytes) << 20);
        const QString logFile = logged ? dir.filePath(QStringLiteral("run%1.log").arg(megabytes)) : QString();
        TFileLogAppender appender(logFile);
        appender.Level = TLogLevel::Info;
        log.AddAppender(&appender);
        TDBObjectFactory db(QStringLiteral("Sqlite"));
        db.Connection()->Database = dir.filePath(QStringLiteral("bench%1.db").arg(megabytes));
        db.Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        db.Connection()->Connect();
        ResetPeak();
        const long before = CurrentKb();
        QElapsedTimer timer;
        timer.start();
        const bool ok = TSqlFileRunner::Run(log, &db, script);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const long growth = PeakKb() - before;
        log.RemoveAppender(&appender);
        db.Connection()->Disconnect();
        std::printf("%3d MB  %8lld statements  %8.2f s  %9.0f statements/s  peak memory +%ld kB  log %lld kB%s\n",
                    megabytes, statements, seconds, statements / seconds, growth,
                    QFileInfo(logFile).size() / 1024, ok ? "" : "  (the script failed)");
        std::fflush(stdout);
        QFile::remove(script);
    }
    return 0;
}
