// Speed and memory of a copy through the reader, the writer and its executors, as ratios against a
// copy of the same rows done inside the database in the same process:
// - reference: INSERT INTO dest SELECT * FROM src, SQLite over an attached database file (SQL Server:
//   within the server);
// - array executor: TUniDBReader -> TSqliteWriter (Append, arrays of the cost table's size);
// - one-by-one executor: the same with one statement per row (committed every 5000 rows on SQLite).
// The rows go through the reader and writer contracts exactly as the row converter drives them. Peak
// memory is the process's peak resident size during each copy (reset before it), measured for a tenth
// of the rows and for all of them: it must not grow with the number of rows.
//
// The table: 10 columns (integers, a decimal, a float, a date, a date-time, short and long texts).
// Usage: BwCopyBench [rows [one-by-one rows]]   (default 1000000 and 1000000)
// With BRINDLEWICK_MSSQL set (an ODBC connection string to a server where a database may be created),
// the same runs from SQL Server to SQL Server follow.

#include "app/UClassInit.h"
#include "app/UConfigSettings.h"
#include "app/UDBConvertObjectFactory.h"
#include "app/UDBObjectFactory.h"
#include "app/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "readers/UUniDBReader.h"
#include "table/UTableStruct.h"
#include "writers/UMsSqlWriter.h"
#include "writers/USqliteWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = key;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Forces the executor kind of a run.
template <class TWriter>
class TModeWriter : public TWriter {
public:
    QString Mode;
    void ChooseWriteMode() override {
        TWriter::ChooseWriteMode();
        TWriter::WriteMode = Mode;
    }
};

struct TRun {
    double Seconds = 0;
    long PeakKb = 0;
    int Rows = 0;
    int Errors = 0;
};

// The destination's description, as the destination options fill it.
std::unique_ptr<TTableStruct> DestStruct(TUniConnection& connection, const QString& dbType,
                                         const QString& schema, const QString& table) {
    auto s = std::make_unique<TTableStruct>();
    s->SetDBType(dbType);
    s->SchemaName = schema;
    s->TableName = table;
    s->LoadType = QStringLiteral("Append");
    s->FieldDBTypes = TDBObjectFactory::NewDictionary(&connection)->GetFieldTypes(schema, table);
    TUniQuery q;
    q.SetConnection(&connection);
    q.SetSQL(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) {
        s->FieldNames << q.Fields(i)->FieldName();
        s->AddFieldDataType(q.Fields(i)->FieldName(), q.Fields(i)->DataType());
    }
    return s;
}

// Copies `limit` rows of src into dest the way the row converter does.
TRun Copy(TUniConnection& source, TUniConnection& dest, TUniDBWriter& writer, TTableStruct& table,
          int limit) {
    TRun run;
    TUniDBReader reader;
    reader.SetConnection(&source);
    reader.SourceKind = QStringLiteral("Query");
    reader.Sql = QStringLiteral("select * from src where id <= ") + QString::number(limit);
    writer.SetConnection(&dest);
    writer.SetTableStruct(&table);
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    reader.Open();
    const int columns = reader.GetFieldCount();
    writer.BeforeWork();
    if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
        reader.GotoIndex(1);
    while (reader.HasNext() &&
           (reader.IsTotalUnknown() || reader.GetRecordIndex() <= reader.GetTotalRows())) {
        writer.BeginRecord();
        for (int i = 0; i < columns; ++i) {
            const QString value = reader.FilteredValue(i);
            if (reader.IsNull(i))
                writer.SetNull(i);
            else
                writer.SetValue(i, value);
        }
        try {
            writer.Write();
        } catch (const Exception&) {
            run.Errors += writer.IsBatchMode() ? writer.GetFailedCount() : 1;
        }
        ++run.Rows;
        reader.Next();
    }
    if (writer.IsBatchMode())
        writer.FlushBatch();
    writer.AfterWork();
    reader.Close();
    run.Seconds = timer.nsecsElapsed() / 1e9;
    run.PeakKb = StatusKb("VmHWM:");
    return run;
}

struct TDatabase {
    QString DBType;
    QString Schema;
    std::function<std::unique_ptr<TUniConnection>()> NewSource;
    std::function<std::unique_ptr<TUniConnection>()> NewDest;
    std::function<void(TUniConnection& dest, int rows)> Reference;
    std::function<void(TUniConnection& dest)> EmptyDest;
};

void Report(const char* label, const TRun& run, double referenceRate) {
    const double rate = run.Rows / run.Seconds;
    std::printf("  %-28s %8d rows %8.2f s %9.0f rows/s  ratio to reference %5.2f  peak resident %ld kB%s\n",
                label, run.Rows, run.Seconds, rate, referenceRate / rate, run.PeakKb,
                run.Errors ? " (ERRORS)" : "");
}

void RunAll(const TDatabase& db, int rows, int oneByOneRows) {
    auto source = db.NewSource();
    source->Connect();
    auto dest = db.NewDest();
    dest->Connect();

    QElapsedTimer timer;
    db.EmptyDest(*dest);
    timer.start();
    db.Reference(*dest, rows);
    const double referenceSeconds = timer.nsecsElapsed() / 1e9;
    const double referenceRate = rows / referenceSeconds;
    std::printf("  %-28s %8d rows %8.2f s %9.0f rows/s  (reference)\n", "INSERT INTO ... SELECT", rows,
                referenceSeconds, referenceRate);

    const auto copyWith = [&](const QString& mode, int limit) {
        db.EmptyDest(*dest);
        auto table = DestStruct(*dest, db.DBType, db.Schema, QStringLiteral("dest"));
        if (db.DBType == QStringLiteral("Sqlite")) {
            TModeWriter<TSqliteWriter> writer;
            writer.Mode = mode;
            return Copy(*source, *dest, writer, *table, limit);
        }
        TModeWriter<TMsSqlWriter> writer;
        writer.Mode = mode;
        return Copy(*source, *dest, writer, *table, limit);
    };
    {
        // The reader alone: every value of every row as the converter asks for it, nothing written.
        TUniDBReader reader;
        reader.SetConnection(source.get());
        reader.SourceKind = QStringLiteral("Query");
        reader.Sql = QStringLiteral("select * from src");
        TRun run;
        QElapsedTimer readTimer;
        readTimer.start();
        reader.Open();
        qint64 characters = 0;
        for (; reader.HasNext(); reader.Next(), ++run.Rows)
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                characters += reader.IsNull(i) ? 0 : reader.FilteredValue(i).size();
        reader.Close();
        run.Seconds = readTimer.nsecsElapsed() / 1e9;
        run.PeakKb = StatusKb("VmHWM:");
        Report("reader alone", run, referenceRate);
        Q_UNUSED(characters);
    }
    const TRun arrayTenth = copyWith(QStringLiteral("batch_operate"), rows / 10);
    const TRun arrayAll = copyWith(QStringLiteral("batch_operate"), rows);
    Report("array executor (1/10)", arrayTenth, referenceRate);
    Report("array executor", arrayAll, referenceRate);
    const TRun oneTenth = copyWith(QStringLiteral("one_by_one"), oneByOneRows / 10);
    const TRun oneAll = copyWith(QStringLiteral("one_by_one"), oneByOneRows);
    Report("one-by-one executor (1/10)", oneTenth, referenceRate);
    Report("one-by-one executor", oneAll, referenceRate);
    std::printf("  peak resident size growth from 1/10 to all rows: array %+ld kB, one-by-one %+ld kB\n",
                arrayAll.PeakKb - arrayTenth.PeakKb, oneAll.PeakKb - oneTenth.PeakKb);
    if (db.DBType == QStringLiteral("Sqlite")) {
        // The same array copy with the source's declared types trusted: the reader then fetches in
        // blocks of 50 rows instead of reading every value whole, one row at a time.
        source->Disconnect();
        source->SpecificOptions.SetValue(QStringLiteral("TrustDeclaredTypes"), QStringLiteral("True"));
        source->Connect();
        Report("array, source in blocks", copyWith(QStringLiteral("batch_operate"), rows), referenceRate);
    }
}

// The rows of src: 10 columns of integers, a decimal, a float, dates and texts of several lengths.
QString GenerateSelect(int rows) {
    return QStringLiteral(
               "with recursive c(x) as (select 1 union all select x + 1 from c where x < %1) "
               "select x, x %% 100000, (x %% 1000000) + 0.25, x / 7.0, date('2000-01-01', '+' || (x %% 9000) "
               "|| ' days'), "
               "datetime('2000-01-01 00:00:00', '+' || x || ' seconds') || '.123', 'C' || (x %% 997), "
               "'name ' || x || ' äöü', substr(replace(hex(zeroblob(100)), '0', 'note '), 1, 20 + x %% 150), "
               "substr(replace(hex(zeroblob(400)), '0', 'lorem ipsum '), 1, 200 + x %% 800) from c")
        .arg(rows)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

const char* const kColumns =
    "id integer primary key, n integer, amount decimal(12,2), rate double, day date, "
    "stamp datetime, code varchar(10), name varchar(40), note varchar(200), body text";

TDatabase SqliteDatabase(const QString& folder, int rows) {
    const QString sourceFile = folder + QStringLiteral("/source.db");
    const QString destFile = folder + QStringLiteral("/dest.db");
    const auto open = [](const QString& file) {
        auto c = std::make_unique<TUniConnection>();
        c->ProviderName = QStringLiteral("SQLite");
        c->Database = file;
        c->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        return c;
    };
    {
        auto c = open(sourceFile);
        c->Connect();
        c->ExecSQL(QStringLiteral("create table src (%1)").arg(QLatin1String(kColumns)));
        c->ExecSQL(QStringLiteral("insert into src ") + GenerateSelect(rows));
        c->Disconnect();
    }
    TDatabase db;
    db.DBType = QStringLiteral("Sqlite");
    db.NewSource = [open, sourceFile] { return open(sourceFile); };
    db.NewDest = [open, destFile] { return open(destFile); };
    db.EmptyDest = [](TUniConnection& dest) {
        dest.ExecSQL(QStringLiteral("drop table if exists dest"));
        dest.ExecSQL(QStringLiteral("create table dest (%1)").arg(QLatin1String(kColumns)));
    };
    db.Reference = [sourceFile](TUniConnection& dest, int) {
        dest.ExecSQL(QStringLiteral("attach database '") +
                     QString(sourceFile).replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QStringLiteral("' as s"));
        dest.ExecSQL(QStringLiteral("insert into dest select * from s.src"));
        dest.ExecSQL(QStringLiteral("detach database s"));
    };
    return db;
}

// SQL Server: a fresh database named bw_bench_<random> on the server of BRINDLEWICK_MSSQL, dropped at the
// end by the caller.
QMap<QString, QString> OdbcAttributes(const QString& text) {
    QMap<QString, QString> result;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0) {
            QString value = part.mid(eq + 1).trimmed();
            if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
                value = value.mid(1, value.size() - 2);
            result.insert(part.left(eq).trimmed().toUpper(), value);
        }
    }
    return result;
}

std::unique_ptr<TUniConnection> MsSqlConnection(const QString& database) {
    const QMap<QString, QString> a = OdbcAttributes(qEnvironmentVariable("BRINDLEWICK_MSSQL"));
    auto c = std::make_unique<TUniConnection>();
    c->ProviderName = QStringLiteral("SQL Server");
    QString server = a.value(QStringLiteral("SERVER"));
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    const qsizetype comma = server.indexOf(QLatin1Char(','));
    c->Server = comma >= 0 ? server.left(comma) : server;
    c->Port = comma >= 0 ? server.mid(comma + 1).toInt() : 0;
    c->Username = a.value(QStringLiteral("UID"));
    c->Password = a.value(QStringLiteral("PWD"));
    c->Database = database;
    c->SpecificOptions.SetValue(QStringLiteral("Authentication"), QStringLiteral("auServer"));
    TConfigSettings settings = TConfigSettings::Current();
    settings.SqlServerDriver = a.value(QStringLiteral("DRIVER"));
    if (a.contains(QStringLiteral("TRUSTSERVERCERTIFICATE")))
        settings.SqlServerAttributes =
            QStringLiteral("TrustServerCertificate=") + a.value(QStringLiteral("TRUSTSERVERCERTIFICATE"));
    TConfigSettings::Set(settings);
    return c;
}

const char* const kMsSqlColumns =
    "id int primary key, n int, amount decimal(12,2), rate float, day date, "
    "stamp datetime2(7), code varchar(10), name nvarchar(40), note nvarchar(200), "
    "body nvarchar(max)";

TDatabase MsSqlDatabase(const QString& database, int rows) {
    {
        auto c = MsSqlConnection(database);
        c->Connect();
        c->ExecSQL(QStringLiteral("create table src (%1)").arg(QLatin1String(kMsSqlColumns)));
        c->ExecSQL(QStringLiteral(
                       "with n(x) as (select top (%1) row_number() over (order by (select null)) from "
                       "sys.all_objects a "
                       "cross join sys.all_objects b cross join sys.all_objects c) "
                       "insert into src select x, x %% 100000, (x %% 1000000) + 0.25, x / 7.0, "
                       "dateadd(day, x %% 9000, '2000-01-01'), dateadd(second, x %% 100000000, '2000-01-01 "
                       "00:00:00.123'), "
                       "'C' + cast(x %% 997 as varchar(10)), N'name ' + cast(x as nvarchar(20)) + N' äöü', "
                       "left(replicate(N'note ', 40), 20 + x %% 150), left(replicate(N'lorem ipsum ', 90), "
                       "200 + x %% 800) "
                       "from n")
                       .arg(rows)
                       .replace(QStringLiteral("%%"), QStringLiteral("%")));
        c->Disconnect();
    }
    TDatabase db;
    db.DBType = QStringLiteral("MsSql");
    db.Schema = QStringLiteral("dbo");
    db.NewSource = [database] { return MsSqlConnection(database); };
    db.NewDest = [database] { return MsSqlConnection(database); };
    db.EmptyDest = [](TUniConnection& dest) {
        dest.ExecSQL(QStringLiteral("if object_id('dest') is not null drop table dest"));
        dest.ExecSQL(QStringLiteral("create table dest (%1)").arg(QLatin1String(kMsSqlColumns)));
    };
    db.Reference = [](TUniConnection& dest, int) {
        dest.ExecSQL(QStringLiteral("insert into dest select * from src"));
    };
    return db;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterMsSqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterSqliteDBClasses();
    RegisterSqliteConvertClasses();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int oneByOneRows = argc > 2 ? std::atoi(argv[2]) : rows;
    try {
        QTemporaryDir folder;
        std::printf("SQLite to SQLite, %d rows x 10 columns\n", rows);
        RunAll(SqliteDatabase(folder.path(), rows), rows, oneByOneRows);
        if (!qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL")) {
            const QString database =
                QStringLiteral("bw_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
            auto master = MsSqlConnection(QStringLiteral("master"));
            master->Connect();
            master->ExecSQL(QStringLiteral("create database ") + database);
            std::printf("SQL Server to SQL Server, %d rows x 10 columns\n", rows);
            try {
                RunAll(MsSqlDatabase(database, rows), rows, oneByOneRows);
            } catch (...) {
                master->ExecSQL(QStringLiteral("alter database ") + database +
                                QStringLiteral(" set single_user with rollback immediate"));
                master->ExecSQL(QStringLiteral("drop database ") + database);
                throw;
            }
            master->ExecSQL(QStringLiteral("alter database ") + database +
                            QStringLiteral(" set single_user with rollback immediate"));
            master->ExecSQL(QStringLiteral("drop database ") + database);
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
