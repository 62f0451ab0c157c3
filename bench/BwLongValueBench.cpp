// Speed of copying long values: one row with a text of 10, 20 and 40 million characters (and a binary
// value of a quarter of that size) copied through the reader and the writer as the row converter drives
// them, from SQLite to SQLite and, with BRINDLEWICK_MSSQL set, from SQL Server to SQL Server
// (nvarchar(max) and varbinary(max), 4 MB first). The time should grow linearly with the length:
// the seconds per million characters are printed beside each time.
// Usage: BwLongValueBench [millions of characters ...]   (default 10 20 40)

#include "support/BwBenchSupport.h"

#include "app/UClassInit.h"
#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "platform/UConfigSettings.h"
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
#include <functional>

using namespace UBenchSupport;

namespace {
// Builds the writer's description of the already-created dest table: field database types come
// from the connection's dictionary, while field names and data types come from an empty query, so
// the writer sees the same column order as the table.
std::unique_ptr<TTableStruct> DestStruct(TUniConnection& connection, const QString& dbType, const QString& schema) {
    auto s = std::make_unique<TTableStruct>();
    s->SetDBType(dbType);
    s->SchemaName = schema;
    s->TableName = QStringLiteral("dest");
    s->LoadType = QStringLiteral("Append");
    s->FieldDBTypes = TDBObjectFactory::NewDictionary(&connection)->GetFieldTypes(schema, s->TableName);
    TUniQuery q;
    q.SetConnection(&connection);
    // The always-false filter returns no rows but still opens the column list, so the loop below
    // reads the field metadata without fetching any data.
    q.SetSQL(QStringLiteral("select * from dest where 1=0"));
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) {
        s->FieldNames << q.Fields(i)->FieldName();
        s->AddFieldDataType(q.Fields(i)->FieldName(), q.Fields(i)->DataType());
    }
    return s;
}

// Copies every row of src into dest; returns the seconds it took.
double Copy(TUniConnection& source, TUniConnection& dest, TUniDBWriter& writer, TTableStruct& table) {
    // The timer covers opening the reader, every row and AfterWork, so the printed seconds include
    // setup and final writing, not only the per-row loop.
    TUniDBReader reader;
    reader.SetConnection(&source);
    reader.SourceKind = QStringLiteral("Query");
    reader.Sql = QStringLiteral("select * from src");
    writer.SetConnection(&dest);
    writer.SetTableStruct(&table);
    QElapsedTimer timer;
    timer.start();
    reader.Open();
    const int columns = reader.GetFieldCount();
    writer.BeforeWork();
    // Positions on the first record only when there may be rows; an empty source with a known
    // total of zero skips both the positioning and the loop.
    if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
        reader.GotoIndex(1);
    // The loop ends either when the reader has no next row or, when the total is known, once the
    // record index passes that total.
    while (reader.HasNext() && (reader.IsTotalUnknown() || reader.GetRecordIndex() <= reader.GetTotalRows())) {
        writer.BeginRecord();
        for (int i = 0; i < columns; ++i) {
            // Each column's value is fetched before its null flag is checked, and a null column is
            // written with SetNull rather than as the fetched text.
            const QString value = reader.FilteredValue(i);
            if (reader.IsNull(i))
                writer.SetNull(i);
            else
                writer.SetValue(i, value);
        }
        writer.Write();
        reader.Next();
    }
    // In batch mode rows may still be buffered after the loop, so they are flushed before
    // AfterWork finishes the write.
    if (writer.IsBatchMode())
        writer.FlushBatch();
    writer.AfterWork();
    reader.Close();
    return timer.nsecsElapsed() / 1e9;
}

// Describes one database kind for RunSizes: how to open a connection, how to create and fill the
// tables for a given length, and which writer to use.
struct TSide {
    QString DBType;
    QString Schema;
    std::function<std::unique_ptr<TUniConnection>()> Connect;
    std::function<void(TUniConnection&, qint64 characters)> Fill;
    std::function<std::unique_ptr<TUniDBWriter>()> NewWriter;
};

void RunSizes(const char* title, const TSide& side, const QList<qint64>& millions) {
    if (*title)
        std::printf("%s\n", title);
    for (const qint64 m : millions) {
        // Connect is called twice per size, source first and then dest; the SQLite Connect relies
        // on this order to pick its file.
        auto source = side.Connect();
        auto dest = side.Connect();
        // Fill runs after both connections exist and before DestStruct, which needs the dest table
        // to be present.
        side.Fill(*source, m * 1000000);
        auto table = DestStruct(*dest, side.DBType, side.Schema);
        auto writer = side.NewWriter();
        const double seconds = Copy(*source, *dest, *writer, *table);
        TUniQuery check;
        check.SetConnection(dest.get());
        check.SetSQL(side.DBType == QStringLiteral("Sqlite") ? QStringLiteral("select length(t) from dest")
                                                             : QStringLiteral("select len(t) from dest"));
        check.Open();
        // With no row in dest the count is -1, which never matches and prints NOT WHOLE.
        const qint64 copied = check.Eof() ? -1 : check.Fields(0)->AsLargeInt();
        std::printf("  %3lld M characters: %7.2f s  (%.3f s per million; %s)\n", static_cast<long long>(m), seconds,
                    seconds / double(m), copied == m * 1000000 + 1 ? "whole" : "NOT WHOLE");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Registers the database and conversion classes of both engines before any connection or
    // writer is created.
    RegisterMsSqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterSqliteDBClasses();
    RegisterSqliteConvertClasses();
    QList<qint64> millions;
    for (int i = 1; i < argc; ++i)
        millions << std::atoll(argv[i]);
    if (millions.isEmpty())
        millions = {10, 20, 40};
    try {
        QTemporaryDir folder;
        int run = 0;
        TSide sqlite;
        sqlite.DBType = QStringLiteral("Sqlite");
        QString sourceFile;
        QString destFile;
        // The lambda captures run by reference: even calls open sourceFile and odd calls open
        // destFile, so resetting run to 0 before each size makes RunSizes' two calls yield source
        // then dest.
        sqlite.Connect = [&] {
            auto c = std::make_unique<TUniConnection>();
            c->ProviderName = QStringLiteral("SQLite");
            c->Database = (run % 2 == 0) ? sourceFile : destFile;
            ++run;
            c->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
            c->Connect();
            return c;
        };
        sqlite.Fill = [&](TUniConnection& source, qint64 characters) {
            source.ExecSQL(QStringLiteral("create table src (id int, t text, b blob)"));
            // Text of plain and non-ASCII characters, ending with one beyond the basic plane.
            source.ExecSQL(QStringLiteral("insert into src values (1, replace(hex(zeroblob(%1)), '00', 'aä') || '😀', "
                                          "randomblob(%2))")
                               .arg(characters / 2)
                               .arg(characters / 4));
            // Fill receives only the source connection, so dest is created through a separate
            // connection to destFile; each size uses its own files, so the create does not
            // collide.
            TUniConnection dest;
            dest.ProviderName = QStringLiteral("SQLite");
            dest.Database = destFile;
            dest.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
            dest.Connect();
            dest.ExecSQL(QStringLiteral("create table dest (id int, t text, b blob)"));
        };
        sqlite.NewWriter = [] { return std::make_unique<TSqliteWriter>(); };
        {
            QList<qint64> sizes;
            for (const qint64 m : millions) {
                sourceFile = folder.filePath(QStringLiteral("source%1.db").arg(m));
                destFile = folder.filePath(QStringLiteral("dest%1.db").arg(m));
                run = 0;
                // Sizes are run one at a time so the file names can change per size; only the
                // first prints the heading.
                RunSizes(m == millions.first() ? "SQLite to SQLite" : "", sqlite, {m});
            }
        }
        if (!qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL")) {
            // A random hex suffix gives each run its own database.
            const QString database = QStringLiteral("bw_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
            {
                auto master = MsSqlConnection(QStringLiteral("master"));
                master->Connect();
                master->ExecSQL(QStringLiteral("create database ") + database);
            }
            TSide mssql;
            mssql.DBType = QStringLiteral("MsSql");
            mssql.Schema = QStringLiteral("dbo");
            mssql.Connect = [database] {
                auto c = MsSqlConnection(database);
                c->Connect();
                return c;
            };
            mssql.Fill = [](TUniConnection& source, qint64 characters) {
                // All sizes share one database, so both tables are dropped and recreated before
                // each fill.
                source.ExecSQL(QStringLiteral("if object_id('src') is not null drop table src"));
                source.ExecSQL(QStringLiteral("if object_id('dest') is not null drop table dest"));
                source.ExecSQL(QStringLiteral("create table src (id int, t nvarchar(max), b varbinary(max))"));
                source.ExecSQL(QStringLiteral("create table dest (id int, t nvarchar(max), b varbinary(max))"));
                // Replicating the two-character 'aä' characters/2 times and adding 'x' gives
                // characters+1 characters; 'ab' replicated characters/8 times gives characters/4
                // bytes.
                source.ExecSQL(QStringLiteral("insert into src values (1, replicate(cast(N'aä' as nvarchar(max)), %1) + "
                                              "N'x', cast(replicate(cast('ab' as varchar(max)), %2) as varbinary(max)))")
                                   .arg(characters / 2)
                                   .arg(characters / 8));
            };
            mssql.NewWriter = [] { return std::make_unique<TMsSqlWriter>(); };
            // A 4 million character run is placed before the requested sizes.
            RunSizes("SQL Server to SQL Server", mssql, QList<qint64>{4} + millions);
            // The database is dropped through master once every size has run.
            auto master = MsSqlConnection(QStringLiteral("master"));
            master->Connect();
            master->ExecSQL(QStringLiteral("drop database ") + database);
        }
    } catch (const Exception& error) {
        // Any exception from either engine is reported on stderr and ends the program with exit
        // code 1.
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
