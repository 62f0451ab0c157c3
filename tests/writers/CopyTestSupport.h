#pragma once

#include "common/BwCopyPump.h"
#include "common/BwDatabaseFixture.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "readers/UUniDBReader.h"
#include "session/UDBConvertObjectFactory.h"
#include "table/UTableStruct.h"
#include "writers/UBatchOperateExecutor.h"
#include "writers/UUniDBWriter.h"

// A source database beside the test database (a second SQLite file, or a second connection to the SQL
// Server test database) and the pieces of a copy: reader, destination description and writer.
struct TCopyTest : TDatabaseTest {
    void SetUp() override {
        TDatabaseTest::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        if (IsSqlite()) {
            FSource = std::make_unique<TUniConnection>();
            FSource->ProviderName = QString::fromLatin1(kSqliteProvider);
            FSource->Database = Folder().File(QStringLiteral("source.db"));
            FSource->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        } else {
            FSource = NewConnection();
        }
        FSource->Connect();
    }
    void TearDown() override {
        if (FSource)
            FSource->Disconnect();
        FSource.reset();
        TDatabaseTest::TearDown();
    }

    TUniConnection& Source() { return *FSource; }
    void ExecSource(const QString& sql) { FSource->ExecSQL(sql); }
    QString DBType() const { return IsSqlite() ? QStringLiteral("Sqlite") : QStringLiteral("MsSql"); }
    QString Schema() const { return IsSqlite() ? QString() : QStringLiteral("dbo"); }

    // A reader of `sql` on the source.
    std::unique_ptr<TUniDBReader> NewReader(const QString& sql) {
        auto reader = std::make_unique<TUniDBReader>();
        reader->SetConnection(FSource.get());
        reader->SourceKind = QStringLiteral("Query");
        reader->Sql = sql;
        return reader;
    }

    // The description of destination table `table`, as the destination options fill it.
    std::unique_ptr<TTableStruct> DestStruct(const QString& table, const QString& loadType,
                                             const QString& key = QString()) {
        auto s = std::make_unique<TTableStruct>();
        s->SetDBType(DBType());
        s->SchemaName = Schema();
        s->TableName = table;
        s->LoadType = loadType;
        s->UpdateKey = key;
        s->FieldDBTypes = TDBObjectFactory::NewDictionary(&Conn())->GetFieldTypes(s->SchemaName, table);
        TUniQuery q;
        q.SetConnection(&Conn());
        q.SetSQL(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
        q.Open();
        for (int i = 0; i < q.FieldCount(); ++i) {
            s->FieldNames << q.Fields(i)->FieldName();
            s->AllFieldNames << q.Fields(i)->FieldName();
            s->AddFieldDataType(q.Fields(i)->FieldName(), q.Fields(i)->DataType());
        }
        return s;
    }

    // The writer the object factory makes for the test database, over `table`.
    std::unique_ptr<TUniDBWriter> NewWriter(TTableStruct* table) {
        TDBConvertObjectFactory factory;
        factory.SetConnection(&Conn());
        std::unique_ptr<TUniDBWriter> writer = factory.NewWriter();
        writer->SetTableStruct(table);
        return writer;
    }

    // Every row of `sql` on `connection`, values joined by "|", NULL as "<null>".
    static QStringList Rows(TUniConnection& connection, const QString& sql) { return QueryRows(connection, sql); }
    QStringList DestRows(const QString& sql) { return Rows(Conn(), sql); }
    QStringList SourceRows(const QString& sql) { return Rows(*FSource, sql); }

    // Inserts `count` rows into the source table "src" (id, name, qty, amount, note) through one
    // transaction; rows whose id is in `badIds` get qty -1.
    void FillSource(int count, const QList<int>& badIds = {}) {
        ExecSource(QStringLiteral(
            "create table src (id int, name nvarchar(40), qty int, amount decimal(12,2), note nvarchar(40))"));
        TUniQuery q;
        q.SetConnection(FSource.get());
        q.SetSQL(QStringLiteral("insert into src values (:id, :name, :qty, :amount, :note)"));
        q.Params().SetArraySize(count);
        for (int i = 0; i < count; ++i) {
            const int id = i + 1;
            q.Params()[0].SetAsInteger(i, id);
            q.Params()[1].SetAsString(i, QStringLiteral("name %1 äö😀").arg(id));
            q.Params()[2].SetAsInteger(i, badIds.contains(id) ? -1 : id % 17);
            q.Params()[3].SetDataType(ftFMTBcd);
            q.Params()[3].SetAsString(i, QStringLiteral("%1.25").arg(id));
            if (id % 5 == 0)
                q.Params()[4].SetNull(i);
            else
                q.Params()[4].SetAsString(i,
                                          id % 5 == 1 ? QString() : QStringLiteral("note, \"%1\"").arg(id));
        }
        q.Execute();
    }

private:
    std::unique_ptr<TUniConnection> FSource;
};

// Writes every row of `reader` through a batch executor sending its batches by `road`, `batchSize`
// rows a batch and at most `statementRows` rows a statement; the messages of the refused batches.
inline QStringList WriteRowsByRoad(TUniDBWriter& writer, TDataReader& reader, TDBHelper::TBatchInsertRoad road,
                                   int batchSize, int statementRows, QList<TRowValues>* badRows = nullptr) {
    reader.Open();
    QList<bool> dateTimeColumns;
    for (int i = 0; i < reader.GetFieldCount(); ++i)
        dateTimeColumns << reader.IsDateTimeColumn(i);
    writer.SetDateTimeSourceColumns(dateTimeColumns);
    writer.BeforeWork();
    auto* executor = dynamic_cast<TBatchOperateExecutor*>(writer.Executor());
    if (!executor)
        return {QStringLiteral("no batch executor")};
    executor->Road = road;
    executor->BatchSize = batchSize;
    executor->StatementRows = statementRows;
    QStringList errors;
    const auto keep = [&](const Exception& error) {
        errors << error.Message();
        if (badRows)
            *badRows += writer.GetBadRows();
    };
    for (; reader.HasNext(); reader.Next()) {
        writer.BeginRecord();
        for (int i = 0; i < reader.GetFieldCount(); ++i) {
            const QString value = reader.FilteredValue(i);
            reader.IsNull(i) ? writer.SetNull(i) : writer.SetValue(i, value);
        }
        try {
            writer.Write();
        } catch (const Exception& error) {
            keep(error);
        }
    }
    try {
        writer.FlushBatch();
    } catch (const Exception& error) {
        keep(error);
    }
    writer.AfterWork();
    return errors;
}
