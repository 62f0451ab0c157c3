// The cost of refused rows in a batch copy, as the ratio of a copy's time to the time of the same copy
// without refused rows: SQLite to SQLite, the batch executor (Append), a destination whose primary key
// already holds k of the source's keys, spread evenly over the rows, so that the destination refuses k
// rows. A failed batch is written again in halves, so k refused rows should cost about k times log2 of
// the batch size statements, not a statement for every row after the first refused one. Last, every
// row refused: a statement a row, not also the failing groups of several rows above it.
//
// Usage: BwRefusedRowsBench [rows] (default 100000)

#include "app/UClassInit.h"
#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "readers/UUniDBReader.h"
#include "table/UTableStruct.h"
#include "writers/USqliteWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<TUniConnection> Open(const QString& file) {
    auto c = std::make_unique<TUniConnection>();
    c->ProviderName = QStringLiteral("SQLite");
    c->Database = file;
    c->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    c->Connect();
    return c;
}

std::unique_ptr<TTableStruct> DestStruct(TUniConnection& connection) {
    auto s = std::make_unique<TTableStruct>();
    s->SetDBType(QStringLiteral("Sqlite"));
    s->TableName = QStringLiteral("dest");
    s->LoadType = QStringLiteral("Append");
    s->FieldDBTypes = TDBObjectFactory::NewDictionary(&connection)->GetFieldTypes(QString(), s->TableName);
    TUniQuery q;
    q.SetConnection(&connection);
    q.SetSQL(QStringLiteral("select * from dest where 1=0"));
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) {
        s->FieldNames << q.Fields(i)->FieldName();
        s->AddFieldDataType(q.Fields(i)->FieldName(), q.Fields(i)->DataType());
    }
    return s;
}

struct TRun {
    double Seconds = 0;
    int Refused = 0;
};

// Copies src into dest the way the row converter drives the writer, counting the refused rows.
TRun Copy(TUniConnection& source, TUniConnection& dest) {
    TRun run;
    std::unique_ptr<TTableStruct> table = DestStruct(dest);
    TUniDBReader reader;
    reader.SetConnection(&source);
    reader.SourceKind = QStringLiteral("Query");
    reader.Sql = QStringLiteral("select * from src");
    TSqliteWriter writer;
    writer.SetConnection(&dest);
    writer.SetTableStruct(table.get());
    QElapsedTimer timer;
    timer.start();
    reader.Open();
    const int columns = reader.GetFieldCount();
    writer.BeforeWork();
    if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
        reader.GotoIndex(1);
    while (reader.HasNext() && (reader.IsTotalUnknown() || reader.GetRecordIndex() <= reader.GetTotalRows())) {
        writer.BeginRecord();
        for (int i = 0; i < columns; ++i)
            writer.SetValue(i, reader.FilteredValue(i));
        try {
            writer.Write();
        } catch (const Exception&) {
            run.Refused += writer.GetFailedCount();
        }
        reader.Next();
    }
    try {
        writer.FlushBatch();
    } catch (const Exception&) {
        run.Refused += writer.GetFailedCount();
    }
    writer.AfterWork();
    reader.Close();
    run.Seconds = timer.nsecsElapsed() / 1e9;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterSqliteDBClasses();
    RegisterSqliteConvertClasses();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    try {
        QTemporaryDir folder;
        auto source = Open(folder.path() + QStringLiteral("/source.db"));
        source->ExecSQL(QStringLiteral("create table src (id integer primary key, name varchar(40), amount decimal(12,2))"));
        source->ExecSQL(QStringLiteral("insert into src with recursive n(i) as (select 1 union all select i + 1 from n "
                                       "where i < %1) select i, 'name ' || i, i * 1.5 from n")
                            .arg(rows));
        auto dest = Open(folder.path() + QStringLiteral("/dest.db"));
        dest->ExecSQL(QStringLiteral("create table dest (id integer primary key, name varchar(40), amount decimal(12,2))"));
        std::printf("SQLite to SQLite, %d rows x 3 columns, batches of 1000 rows\n", rows);
        double clean = 0;
        for (const int refused : {0, 3, 10, 100}) {
            dest->ExecSQL(QStringLiteral("delete from dest"));
            // The keys the destination holds already: spread evenly, none in the same place of its batch.
            for (int k = 0; k < refused; ++k)
                dest->ExecSQL(QStringLiteral("insert into dest (id, name) values (%1, 'there')")
                                  .arg(qint64(rows) * (2 * k + 1) / (2 * refused) + 1));
            const TRun run = Copy(*source, *dest);
            if (refused == 0)
                clean = run.Seconds;
            std::printf("%4d refused rows: %.3f s, %d counted refused, ratio to the clean copy %.2f\n", refused,
                        run.Seconds, run.Refused, clean > 0 ? run.Seconds / clean : 0.0);
        }
        // A load run again into a table that holds every row already: each row costs one statement of
        // its own, not the failing groups of several rows above it too.
        dest->ExecSQL(QStringLiteral("delete from dest"));
        dest->ExecSQL(
            QStringLiteral("insert into dest (id, name) with recursive n(i) as (select 1 union all select "
                           "i + 1 from n where i < %1) select i, 'there' from n")
                .arg(rows));
        const TRun all = Copy(*source, *dest);
        std::printf("every row refused: %.3f s, %d counted refused, ratio to the clean copy %.2f\n",
                    all.Seconds, all.Refused, clean > 0 ? all.Seconds / clean : 0.0);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
