#include "writers/CopyTestSupport.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "log/ULogCapture.h"
#include "writers/UBadFileCreator.h"
#include "writers/UBatchOperateExecutor.h"
#include "writers/UDBWriteExecutor.h"
#include "writers/UMsSqlWriter.h"
#include "writers/USqliteWriter.h"

#include <QFile>
#include <QSet>

namespace {
struct WriterTest : TCopyTest {
    void MakeDest(const QString& extra = QString()) {
        Exec(QStringLiteral(
                 "create table dest (id int primary key, name nvarchar(40), qty int check (qty >= 0), "
                 "amount decimal(12,2), note nvarchar(40)") +
             extra + QStringLiteral(")"));
    }

    // Each id of the destination once, in order; fails when an id is there twice.
    QList<int> DestIds() {
        QList<int> ids;
        for (const QString& row : DestRows(QStringLiteral("select id from dest order by id")))
            ids << row.toInt();
        return ids;
    }

    // Triggers on "dest": every row inserted or updated is noted in the table "audit" (in the same
    // transaction), and inserting the row `undoneId` makes the server roll the transaction back.
    void AddAuditAndUndoTriggers(int undoneId) {
        Exec(QStringLiteral("create table audit (id int)"));
        if (IsSqlite()) {
            Exec(QStringLiteral("create trigger dest_audit_i after insert on dest begin "
                                "insert into audit values (new.id); end"));
            Exec(QStringLiteral("create trigger dest_audit_u after update on dest begin "
                                "insert into audit values (new.id); end"));
            Exec(QStringLiteral("create trigger dest_undo before insert on dest when new.id = %1 begin "
                                "select raise(rollback, 'undone by the trigger'); end")
                     .arg(undoneId));
        } else {
            Exec(QStringLiteral("create trigger dest_audit on dest after insert, update as begin "
                                "insert into audit select id from inserted; "
                                "if exists (select 1 from inserted where id = %1) rollback transaction; end")
                     .arg(undoneId));
        }
    }

    // "id|1" for each id of `ids`: what "audit" holds when each row was written once.
    static QStringList OnceEach(const QList<int>& ids) {
        QStringList rows;
        for (int id : ids)
            rows << QString::number(id) + QStringLiteral("|1");
        return rows;
    }
    QStringList AuditCounts() {
        return DestRows(QStringLiteral("select id, count(*) from audit group by id order by id"));
    }

    // Writes every row of `reader` as the converter does, with `batchSize` set after `BeforeWork`
    // (rows per commit of the one-by-one executor); the messages of the refused rows. `AfterWork` is
    // left to the caller.
    static QStringList WriteRows(TUniDBWriter& writer, TDataReader& reader, int batchSize) {
        reader.Open();
        writer.BeforeWork();
        writer.Executor()->BatchSize = batchSize;
        QStringList errors;
        for (; reader.HasNext(); reader.Next()) {
            writer.BeginRecord();
            for (int i = 0; i < reader.GetFieldCount(); ++i) {
                const QString value = reader.FilteredValue(i);
                reader.IsNull(i) ? writer.SetNull(i) : writer.SetValue(i, value);
            }
            try {
                writer.Write();
            } catch (const Exception& error) {
                errors << error.Message();
            }
        }
        return errors;
    }
};

QList<int> Range(int from, int to, const QList<int>& without = {}) {
    QList<int> ids;
    for (int i = from; i <= to; ++i)
        if (!without.contains(i))
            ids << i;
    return ids;
}
// Behaviour that only one of the database types has.
struct SqliteWriterTest : WriterTest {};
struct MsSqlWriterTest : WriterTest {};
} // namespace

// A Replace load empties the table first and writes every row in arrays of the cost table's size;
// the values arrive exactly, NULL as NULL and the empty text as the empty text.
TEST_P(WriterTest, ReplaceWritesEveryRowInArrays) {
    FillSource(2500);
    MakeDest();
    Exec(QStringLiteral("insert into dest (id, name) values (99999, 'old')"));
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Replace"));
    auto writer = NewWriter(table.get());
    EXPECT_EQ(writer->ClassName(),
              IsSqlite() ? QStringLiteral("TSqliteWriter") : QStringLiteral("TMsSqlWriter"));
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    reader->Open();
    writer->BeforeWork();
    EXPECT_EQ(writer->WriteMode, QStringLiteral("batch_operate"));
    EXPECT_TRUE(writer->IsBatchMode());
    auto* batch = dynamic_cast<TBatchOperateExecutor*>(writer->Executor());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->BatchSize, 1000);
    EXPECT_TRUE(DestIds().isEmpty()); // emptied before the first row
    QList<int> storedAfter;
    for (; reader->HasNext(); reader->Next()) {
        writer->BeginRecord();
        for (int i = 0; i < reader->GetFieldCount(); ++i) {
            const QString value = reader->FilteredValue(i);
            reader->IsNull(i) ? writer->SetNull(i) : writer->SetValue(i, value);
        }
        writer->Write();
        if (reader->GetRecordIndex() % 1000 == 0 || reader->GetRecordIndex() == 2500)
            storedAfter << batch->StoredRowCount();
    }
    EXPECT_EQ(storedAfter, (QList<int>{0, 0, 500}));
    writer->FlushBatch();
    EXPECT_EQ(writer->RowIndex, 0);
    writer->AfterWork();
    reader->Close();
    // The database reported every row of every array as inserted.
    EXPECT_EQ(writer->GetUnchangedCount(), 0);
    EXPECT_EQ(DestIds(), Range(1, 2500));
    EXPECT_EQ(DestRows(QStringLiteral("select id, name, qty, amount, note from dest order by id")),
              SourceRows(QStringLiteral("select id, name, qty, amount, note from src order by id")));
    EXPECT_EQ(DestRows(QStringLiteral("select count(*) from dest where note is null")),
              QStringList{QStringLiteral("500")});
    EXPECT_EQ(DestRows(QStringLiteral("select count(*) from dest where note = ''")),
              QStringList{QStringLiteral("500")});
}

TEST(BatchSizeTest, CostTable) {
    const std::pair<int, int> cases[] = {{5, 1000}, {19, 1000}, {20, 800}, {25, 600}, {29, 600}, {30, 500},
                                         {35, 400}, {40, 300},  {45, 200}, {49, 200}, {50, 100}, {400, 100}};
    for (const auto& [cost, size] : cases)
        EXPECT_EQ(TBatchOperateExecutor::BatchSizeForCost(cost), size) << cost;
}

// Rows that violate a constraint inside an array: the array is undone, its rows are written again one
// by one, each good row exactly once, and the refused rows are reported by their run numbers and saved
// in the bad file.
TEST_P(WriterTest, RefusedRowsInArraysAreRetriedRowByRow) {
    FillSource(2300, {7, 900, 2007, 2250});
    MakeDest();
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    reader->TableName = QStringLiteral("src");
    TBadFileCreator badFile;
    const TCopyResult result = CopyRows(*reader, *writer, &badFile);
    EXPECT_EQ(result.Rows, 2300);
    EXPECT_EQ(result.ErrorCount, 4);
    ASSERT_EQ(result.Errors.size(), 2);
    EXPECT_EQ(result.Errors.at(0), QStringLiteral("Write error at index:  7 900"));
    EXPECT_EQ(result.Errors.at(1), QStringLiteral("Write error at index:  2007 2250"));
    EXPECT_EQ(DestIds(), Range(1, 2300, {7, 900, 2007, 2250}));
    EXPECT_EQ(DestRows(QStringLiteral("select id, name, qty, amount, note from dest where id = 8")),
              SourceRows(QStringLiteral("select id, name, qty, amount, note from src where id = 8")));

    // The bad file holds the four rows as they were read.
    ASSERT_TRUE(badFile.HasData);
    const QByteArray bytes = ReadFileBytes(badFile.FileName);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines =
        QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("\"7\",\"name 7 äö😀\",\"-1\",")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"900\",\"name 900 äö😀\",\"-1\",\"900.25\",")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(",")) || lines.at(1).endsWith(QStringLiteral("\"")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("\"2250\",")));
}

// A batch in which most rows are refused (a load run again into a table that holds most of its rows
// already): while most of the last rows written again were refused, rows go one by one instead of in
// halves, which would cost a failing statement of several rows for nearly every row. Every good row
// arrives once and every refused row is reported.
TEST_P(WriterTest, ABatchOfMostlyRefusedRowsIsWrittenAgainRowByRow) {
    QList<int> bad;
    for (int id = 1; id <= 200; ++id)
        if (id % 4 != 0)
            bad << id;
    FillSource(200, bad);
    MakeDest();
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    reader->TableName = QStringLiteral("src");
    int groupsRefused = 0;
    TCopyResult result;
    {
        const TLogCapture capture([&groupsRefused](TLogger&, TLogLevel, const QString& text) {
            if (text.contains(QStringLiteral("refused together")))
                ++groupsRefused;
        });
        result = CopyRows(*reader, *writer);
    }
    EXPECT_EQ(result.Rows, 200);
    EXPECT_EQ(result.ErrorCount, 150);
    QList<int> good;
    for (int id = 4; id <= 200; id += 4)
        good << id;
    EXPECT_EQ(DestIds(), good);
    // In halves, nearly each of the 199 groups of the batch's tree would be refused together.
    EXPECT_LT(groupsRefused, 20);
}

// The error list, bad lines and failed count of a failed array.
TEST_P(WriterTest, FailedArrayReport) {
    FillSource(10, {3, 8});
    MakeDest();
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    reader->Open();
    writer->BeforeWork();
    for (; reader->HasNext(); reader->Next()) {
        writer->BeginRecord();
        for (int i = 0; i < reader->GetFieldCount(); ++i) {
            const QString value = reader->FilteredValue(i);
            reader->IsNull(i) ? writer->SetNull(i) : writer->SetValue(i, value);
        }
        writer->Write();
    }
    try {
        writer->FlushBatch();
        FAIL() << "the flush must report the refused rows";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Write error at index:  3 8"))
            << writer->GetBatchErrorText().left(2000).toStdString();
    }
    EXPECT_EQ(writer->GetFailedCount(), 2);
    EXPECT_EQ(writer->GetBadRows().size(), 2);
    EXPECT_EQ(writer->GetBadRows().at(1).Values.at(0), QStringLiteral("8"));
    const QString name =
        IsSqlite() ? QStringLiteral("('name 3 äö'||char(128512))") : QStringLiteral("N'name 3 äö😀'");
    const QString amount =
        IsSqlite() ? QStringLiteral("'3.25'") : QStringLiteral("convert(decimal(12,2),'3.25')");
    const QString id = IsSqlite() ? QStringLiteral("3") : QStringLiteral("convert(int,3)");
    const QString qty = IsSqlite() ? QStringLiteral("-1") : QStringLiteral("convert(int,-1)");
    EXPECT_TRUE(writer->GetBadLines().startsWith(QStringLiteral("\r\n") + id + QStringLiteral(",") + name +
                                                 QStringLiteral(",") + qty + QStringLiteral(",") + amount +
                                                 QStringLiteral(",'note, \"3\"'\r\n")))
        << writer->GetBadLines().toStdString();
    const QString errors = writer->GetBatchErrorText();
    // Each entry: the row, the database's message, then the statement, once.
    EXPECT_TRUE(errors.startsWith(QStringLiteral("At: 3, "))) << errors.toStdString();
    EXPECT_EQ(errors.count(QStringLiteral("At: ")), 2);
    EXPECT_EQ(errors.count(QStringLiteral("insert into ")), 2) << errors.toStdString();
    writer->AfterWork();
    EXPECT_EQ(DestIds(), Range(1, 10, {3, 8}));
}

TEST(ExecutorErrorsTest, RecordErrorKeepsFiftyEntries) {
    TBatchOperateExecutor executor;
    for (int i = 1; i <= 60; ++i)
        executor.RecordError(i, QStringLiteral("message"), QStringLiteral("statement"));
    ASSERT_EQ(executor.ErrorTexts.size(), 51);
    EXPECT_EQ(executor.ErrorTexts.at(0), QStringLiteral("At: 1, message\r\nstatement"));
    EXPECT_EQ(executor.ErrorTexts.at(50), QStringLiteral("Write Error Count>50"));
    EXPECT_EQ(TDBWriteExecutor::StatementErrorText(QStringLiteral("insert a \r\n  values (1) "),
                                                   QStringLiteral("boom")),
              QStringLiteral("insert a \r\n  values (1) \r\n\r\nboom"));
}

// Update and Upsert write one row per statement by the update key.
TEST_P(WriterTest, UpdateAndUpsertByKey) {
    FillSource(5);
    MakeDest();
    for (int id = 1; id <= 3; ++id)
        Exec(QStringLiteral("insert into dest (id, name, qty) values (%1, 'old', 0)").arg(id));
    const QString sql =
        QStringLiteral("select id, name, qty, amount, note from src where id >= 2 order by id");

    auto update = DestStruct(QStringLiteral("dest"), QStringLiteral("Update"), QStringLiteral("ID"));
    auto updater = NewWriter(update.get());
    auto reader = NewReader(sql);
    TCopyResult result = CopyRows(*reader, *updater);
    EXPECT_EQ(updater->WriteMode, QStringLiteral("one_by_one"));
    EXPECT_FALSE(updater->IsBatchMode());
    EXPECT_EQ(result.ErrorCount, 0);
    EXPECT_EQ(DestIds(), Range(1, 3));
    EXPECT_EQ(DestRows(QStringLiteral("select name from dest where id = 1")),
              QStringList{QStringLiteral("old")});
    EXPECT_EQ(DestRows(QStringLiteral("select id, name, qty, amount, note from dest where id = 3")),
              SourceRows(QStringLiteral("select id, name, qty, amount, note from src where id = 3")));

    auto upsert = DestStruct(QStringLiteral("dest"), QStringLiteral("Upsert"), QStringLiteral("id"));
    auto upserter = NewWriter(upsert.get());
    auto again = NewReader(sql);
    result = CopyRows(*again, *upserter);
    EXPECT_EQ(result.ErrorCount, 0);
    EXPECT_EQ(DestIds(), Range(1, 5));
    EXPECT_EQ(
        DestRows(QStringLiteral("select id, name, qty, amount, note from dest where id >= 2 order by id")),
        SourceRows(sql));
}

// Update and Upsert find a row by every column of the update key (a list in the session's "," form,
// names quoted where they need it), a NULL part matching NULL. A row whose key matches nothing is
// not written by Update and is counted; Upsert inserts it once and never again.
TEST_P(WriterTest, KeysOfSeveralColumnsMatchNullWithNull) {
    ExecSource(QStringLiteral("create table src (a int, b varchar(10), v varchar(20))"));
    for (const char* row : {"1, 'x', 'new 1'", "null, 'y', 'new 2'", "2, null, 'new 3'", "null, null, 'new 4'",
                            "3, 'z', 'new 5'"})
        ExecSource(QStringLiteral("insert into src values (%1)").arg(QLatin1String(row)));
    const QString sql = QStringLiteral("select a, b, v from src order by v");
    Exec(QStringLiteral("create table dest (a int, b varchar(10), v varchar(20))"));
    const QStringList before = {"1|x|old", "<null>|y|old", "2|<null>|old", "<null>|<null>|old", "1|y|keep"};
    const QStringList updated = {"1|y|keep", "1|x|new 1", "<null>|y|new 2", "2|<null>|new 3", "<null>|<null>|new 4"};
    const QString rows = QStringLiteral("select a, b, v from dest order by v");
    for (const char* key : {"a,b", " A , b ", "\"a\",[b]"}) {
        Exec(QStringLiteral("delete from dest"));
        for (const char* row : {"1, 'x', 'old'", "null, 'y', 'old'", "2, null, 'old'", "null, null, 'old'",
                                "1, 'y', 'keep'"})
            Exec(QStringLiteral("insert into dest values (%1)").arg(QLatin1String(row)));
        ASSERT_EQ(DestRows(QStringLiteral("select a, b, v from dest")), before);
        auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Update"), QLatin1String(key));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(sql);
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << key << " " << result.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(DestRows(rows), updated) << key;
        EXPECT_EQ(writer->GetUnchangedCount(), 1) << key; // (3, 'z') matched no row
    }
    for (int run = 1; run <= 2; ++run) {
        auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Upsert"), QStringLiteral("a,b"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(sql);
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << result.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(DestRows(rows), updated + QStringList{"3|z|new 5"}) << run;
        EXPECT_EQ(writer->GetUnchangedCount(), 0) << run;
    }
    // A name of the list that is no column refuses the load before any row, naming it.
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Upsert"), QStringLiteral("a,c"));
    auto writer = NewWriter(table.get());
    try {
        writer->BeforeWork();
        FAIL() << "the key must be refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The update key a,c names c, which is not a column of the "
                                                  "destination table ") +
                                       writer->Creator()->GetQualifiedTableName() +
                                       QStringLiteral("; no row was written."));
    }
}

// The update of Update and Upsert sets the columns that are no key: a key that matched in another
// letter case keeps its own spelling.
TEST_P(WriterTest, UpdateAndUpsertLeaveTheKeyAsStored) {
    ExecSource(QStringLiteral("create table src (code varchar(10), name varchar(20))"));
    ExecSource(QStringLiteral("insert into src values ('abc', 'new')"));
    // SQL Server compares without letter case by default; SQLite where the column says so.
    Exec(QStringLiteral("create table dest (code varchar(10)%1 primary key, name varchar(20))")
             .arg(Pick(QStringLiteral(" collate nocase"), QString())));
    Exec(QStringLiteral("insert into dest values ('ABC', 'old')"));
    for (const QString& load : {QStringLiteral("Update"), QStringLiteral("Upsert")}) {
        auto table = DestStruct(QStringLiteral("dest"), load, QStringLiteral("code"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(QStringLiteral("select code, name from src"));
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << load.toStdString() << result.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(DestRows(QStringLiteral("select code, name from dest")), QStringList{QStringLiteral("ABC|new")})
            << load.toStdString();
        Exec(QStringLiteral("update dest set name = 'old'"));
    }
}

// One row per statement: a refused row raises the statement and the database's message from Write;
// the rows before and after it are committed.
TEST_P(WriterTest, OneByOneRefusedRowKeepsTheOthers) {
    FillSource(12, {5});
    MakeDest();
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Upsert"), QStringLiteral("id"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    reader->TableName = QStringLiteral("src");
    TBadFileCreator badFile;
    const TCopyResult result = CopyRows(*reader, *writer, &badFile);
    EXPECT_EQ(result.ErrorCount, 1);
    ASSERT_EQ(result.Errors.size(), 1);
    // The statement that refused the row: SQLite's upsert inserts a new row with its second one.
    const QString statement = writer->Creator()->GetWriteStatements().last();
    EXPECT_TRUE(result.Errors.at(0).startsWith(TDBWriteExecutor::StatementErrorText(statement, QString())))
        << result.Errors.at(0).toStdString();
    EXPECT_EQ(DestIds(), Range(1, 12, {5}));
    const QString bad = QString::fromUtf8(ReadFileBytes(badFile.FileName).mid(3));
    EXPECT_TRUE(bad.startsWith(QStringLiteral("\"5\",\"name 5 äö😀\",\"-1\",\"5.25\",\r\n")))
        << bad.toStdString();
}

// When the server rolls the transaction back as a row fails (a trigger here; a deadlock victim,
// XACT_ABORT or a full disk elsewhere), the rows written since the last commit are written again: every
// row reported as written is there, written once, and only the failing row is refused.
TEST_P(WriterTest, OneByOneWritesAgainWhatTheServerRolledBack) {
    FillSource(12);
    MakeDest();
    AddAuditAndUndoTriggers(7);
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Upsert"), QStringLiteral("id"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    // Rows 1 to 4 are committed before row 7 fails; rows 5 and 6 go with the server's rollback.
    const QStringList errors = WriteRows(*writer, *reader, 4);
    ASSERT_EQ(writer->WriteMode, QStringLiteral("one_by_one"));
    ASSERT_EQ(errors.size(), 1);
    // The statement that refused the row: SQLite's upsert inserts a new row with its second one.
    const QString statement = writer->Creator()->GetWriteStatements().last();
    EXPECT_TRUE(errors.at(0).startsWith(TDBWriteExecutor::StatementErrorText(statement, QString())))
        << errors.at(0).toStdString();
    EXPECT_NO_THROW(writer->AfterWork());
    EXPECT_EQ(DestIds(), Range(1, 12, {7}));
    EXPECT_EQ(AuditCounts(), OnceEach(Range(1, 12, {7})));
    EXPECT_EQ(DestRows(QStringLiteral("select id, name, qty, amount, note from dest where id = 5")),
              SourceRows(QStringLiteral("select id, name, qty, amount, note from src where id = 5")));
}

// A commit the database refuses (a deferred foreign key here) undoes its transaction: the rows are
// written again and committed once more; when that is refused too they are lost, and `Write` and then
// `AfterWork` say how many.
TEST_P(SqliteWriterTest, OneByOneReportsRowsLostWithTheirTransaction) {
    FillSource(12);
    Exec(QStringLiteral("pragma foreign_keys = on"));
    Exec(QStringLiteral("create table parent (id int primary key)"));
    for (int id = 0; id < 17; ++id)
        if (id != 6)
            Exec(QStringLiteral("insert into parent values (%1)").arg(id));
    // The 6th row's qty (6) has no parent.
    MakeDest(QStringLiteral(", foreign key (qty) references parent (id) deferrable initially deferred"));
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Upsert"), QStringLiteral("id"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    const QStringList errors = WriteRows(*writer, *reader, 4);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("The commit failed:\r\n"))) << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral(
        "\r\n4 rows written since the last commit (rows 5 to 8) were lost with the transaction, and "
        "writing them again failed:\r\n")))
        << errors.at(0).toStdString();
    try {
        writer->AfterWork();
        FAIL() << "the end of the run must report the lost rows";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("4 rows reported as written were lost with their transaction; "
                                                  "writing them again failed (see the errors above)."));
    }
    EXPECT_EQ(DestIds(), QList<int>({1, 2, 3, 4, 9, 10, 11, 12}));
}

// Each array is a transaction of its own and its retry runs row by row outside any transaction: when
// the server rolls back in the middle of an array, the array's rows are written again one by one and
// only the failing row is refused.
TEST_P(WriterTest, ArraysSurviveARollbackByTheServer) {
    FillSource(12);
    MakeDest();
    AddAuditAndUndoTriggers(7);
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    const TCopyResult result = CopyRows(*reader, *writer);
    ASSERT_EQ(writer->WriteMode, QStringLiteral("batch_operate"));
    EXPECT_EQ(result.ErrorCount, 1);
    EXPECT_EQ(result.Errors, QStringList({"Write error at index:  7"}));
    EXPECT_EQ(DestIds(), Range(1, 12, {7}));
    EXPECT_EQ(AuditCounts(), OnceEach(Range(1, 12, {7})));
}

// Every road of a batch keeps the promises of the parameter arrays. Batches of 10 rows go out as
// statements of at most 4 rows: a refused row in the middle of a batch, after a statement of the same
// batch went through, undoes the whole batch, which is written again row by row (each good row once,
// as the audit trigger counts); the shorter last statement of a batch and the shorter last batch
// travel too, with NULLs, texts beyond ASCII and exact decimals as they were read.
TEST_P(WriterTest, MultiRowStatementsKeepTheBatchPromises) {
    FillSource(23, {6, 12});
    const QString columns = QStringLiteral("id, name, qty, amount, note");
    const QStringList source = SourceRows(QStringLiteral("select %1 from src where qty >= 0 order by id").arg(columns));
    using TRoad = TDBHelper::TBatchInsertRoad;
    const std::pair<TRoad, const char*> roads[] = {{TRoad::PreparedRows, "prepared rows"},
                                                   {TRoad::LiteralRows, "literal rows"},
                                                   {TRoad::ParameterArray, "parameter array"}};
    for (const auto& [road, name] : roads) {
        SCOPED_TRACE(name);
        Exec(QStringLiteral("drop table if exists audit"));
        Exec(QStringLiteral("drop table if exists dest"));
        MakeDest();
        Exec(QStringLiteral("create table audit (id int)"));
        Exec(IsSqlite() ? QStringLiteral("create trigger dest_audit after insert on dest begin "
                                         "insert into audit values (new.id); end")
                        : QStringLiteral("create trigger dest_audit on dest after insert as "
                                         "insert into audit select id from inserted"));
        auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(QStringLiteral("select %1 from src order by id").arg(columns));
        QList<TRowValues> bad;
        const QStringList errors = WriteRowsByRoad(*writer, *reader, road, 10, 4, &bad);
        EXPECT_EQ(errors, QStringList({"Write error at index:  6", "Write error at index:  12"}));
        ASSERT_EQ(bad.size(), 2);
        EXPECT_EQ(bad.at(0).Values.at(0), QStringLiteral("6"));
        EXPECT_EQ(bad.at(1).Values.at(0), QStringLiteral("12"));
        EXPECT_EQ(DestRows(QStringLiteral("select %1 from dest order by id").arg(columns)), source);
        EXPECT_EQ(AuditCounts(), OnceEach(Range(1, 23, {6, 12})));
    }
}

// A row that leaves columns out writes NULL into them, on every road, also in the slot that a row of
// the batch before filled with values.
TEST_P(WriterTest, ColumnsARowLeavesOutAreNull) {
    using TRoad = TDBHelper::TBatchInsertRoad;
    for (const TRoad road : {TRoad::ParameterArray, TRoad::PreparedRows, TRoad::LiteralRows}) {
        SCOPED_TRACE(int(road));
        Exec(QStringLiteral("drop table if exists dest"));
        MakeDest();
        auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
        auto writer = NewWriter(table.get());
        writer->BeforeWork();
        auto* executor = dynamic_cast<TBatchOperateExecutor*>(writer->Executor());
        ASSERT_NE(executor, nullptr);
        executor->Road = road;
        executor->BatchSize = 2;
        const auto write = [&writer](const QStringList& values) {
            writer->BeginRecord();
            for (int i = 0; i < values.size(); ++i)
                if (!values.at(i).isNull())
                    writer->SetValue(i, values.at(i));
            writer->Write();
        };
        write({"1", "one", "1", "1.50", "n1"});
        write({"2", "two", "2", "2.50", "n2"});
        write({"3", QString(), "3"});
        // A row without any value: every column NULL (SQLite takes a NULL key; SQL Server refuses it).
        writer->BeginRecord();
        try {
            writer->Write(); // the second row of the batch: it goes out now
            writer->FlushBatch(); // and its outcome is known by the last flush at the latest
        } catch (const Exception&) {
        }
        writer->AfterWork();
        QStringList expected = {Pick("1|one|1|1.5|n1", "1|one|1|1.50|n1"), Pick("2|two|2|2.5|n2", "2|two|2|2.50|n2"),
                                "3|<null>|3|<null>|<null>"};
        if (IsSqlite())
            expected.prepend(QStringLiteral("<null>|<null>|<null>|<null>|<null>"));
        EXPECT_EQ(DestRows(QStringLiteral("select id, name, qty, amount, note from dest order by id")), expected);
    }
}

// One column of a table of values takes one type for all its rows: integers of int and of bigint size
// share it, floats with and without an exponent share theirs. Every value arrives exactly on every
// road.
TEST_P(WriterTest, NumbersOfEveryFormArriveExactlyOnEveryRoad) {
    ExecSource(QStringLiteral("create table src (id int, big varchar(30), f varchar(30))"));
    ExecSource(QStringLiteral("insert into src values (1, '5', '0.1'), (2, '9007199254740993', '1e300'), "
                              "(3, '-9223372036854775808', '-2.5E-10')"));
    const QString select = QStringLiteral("select id, big, f from src order by id");
    using TRoad = TDBHelper::TBatchInsertRoad;
    for (const TRoad road : {TRoad::ParameterArray, TRoad::PreparedRows, TRoad::LiteralRows}) {
        SCOPED_TRACE(int(road));
        Exec(QStringLiteral("drop table if exists dest"));
        Exec(QStringLiteral("create table dest (id int primary key, big bigint, f float)"));
        auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(select);
        EXPECT_EQ(WriteRowsByRoad(*writer, *reader, road, 1000, 1000), QStringList());
        EXPECT_EQ(DestRows(QStringLiteral("select id, big, f from dest order by id")),
                  QStringList({"1|5|0.1", "2|9007199254740993|1e+300", "3|-9223372036854775808|-2.5e-10"}));
    }
}

// A table of 300 columns: a batch of 100 rows (by the cost table) goes out in statements that stay
// within the database's parameter limit (SQL Server: 2100 per request), the last one shorter.
TEST_P(WriterTest, WideRowsStayWithinTheParameterLimit) {
    QStringList destColumns = {QStringLiteral("id int primary key")};
    QStringList select = {QStringLiteral("id")};
    for (int c = 1; c < 300; ++c) {
        destColumns << QStringLiteral("c%1 int").arg(c);
        select << QStringLiteral("id * 1000 + %1 as c%1").arg(c);
    }
    Exec(QStringLiteral("create table dest (%1)").arg(destColumns.join(QLatin1Char(','))));
    ExecSource(QStringLiteral("create table src (id int)"));
    TUniQuery fill;
    fill.SetConnection(&Source());
    fill.SetSQL(QStringLiteral("insert into src values (:id)"));
    fill.Params().SetArraySize(130);
    for (int i = 0; i < 130; ++i)
        fill.Params()[0].SetAsInteger(i, i + 1);
    fill.Execute();
    const QString sql = QStringLiteral("select %1 from src order by id").arg(select.join(QLatin1Char(',')));

    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(sql);
    reader->Open();
    writer->BeforeWork();
    auto* executor = dynamic_cast<TBatchOperateExecutor*>(writer->Executor());
    ASSERT_NE(executor, nullptr);
    EXPECT_EQ(executor->BatchSize, 100);
    const int limit = IsSqlite() ? 32766 : 2100 - 3;
    if (executor->Road == TDBHelper::TBatchInsertRoad::PreparedRows) {
        EXPECT_EQ(executor->StatementRows, std::min(1000, limit / 300));
    }
    writer->AfterWork();
    reader->Close();

    // The prepared road is the one the parameter limit cuts; the literal road carries no parameters.
    auto prepared = NewWriter(table.get());
    auto source = NewReader(sql);
    EXPECT_EQ(WriteRowsByRoad(*prepared, *source, TDBHelper::TBatchInsertRoad::PreparedRows, 100, limit / 300),
              QStringList());
    EXPECT_EQ(DestRows(QStringLiteral("select count(*), sum(id), sum(c299), min(c1), max(c150) from dest")),
              QStringList({"130|8515|8553870|1001|130150"}));

    // The executor's own choice for the database, from its limit.
    Exec(QStringLiteral("delete from dest"));
    auto chosen = NewWriter(table.get());
    auto again = NewReader(sql);
    EXPECT_EQ(CopyRows(*again, *chosen).ErrorCount, 0);
    EXPECT_EQ(DestRows(QStringLiteral("select count(*), sum(id), sum(c299), min(c1), max(c150) from dest")),
              QStringList({"130|8515|8553870|1001|130150"}));
}

// An update key that names no destination column is refused before anything is written.
TEST_P(WriterTest, UnknownUpdateKeyIsRefusedBeforeAnyRow) {
    FillSource(3);
    MakeDest();
    Exec(QStringLiteral("insert into dest (id, name, qty) values (1, 'old', 0)"));
    for (const QString& load : {QStringLiteral("Update"), QStringLiteral("Upsert")}) {
        auto table = DestStruct(QStringLiteral("dest"), load, QStringLiteral("OrderNo"));
        auto writer = NewWriter(table.get());
        try {
            writer->BeforeWork();
            FAIL() << "BeforeWork must refuse the key";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("The update key OrderNo is not a column of the destination table ") +
                          (IsSqlite() ? QStringLiteral("\"dest\"") : QStringLiteral("[dbo].[dest]")) +
                          QStringLiteral("; no row was written."));
        }
        EXPECT_THROW(writer->Write(), Exception);
    }
    EXPECT_EQ(DestRows(QStringLiteral("select id, name from dest")), QStringList{QStringLiteral("1|old")});
}

// NULLIF texts become NULL in every path; the zero dates become NULL when written one row per
// statement and stay dates in arrays.
TEST_P(WriterTest, NullIfAndZeroDates) {
    ExecSource(QStringLiteral("create table src (id int, d date, s varchar(20))"));
    ExecSource(QStringLiteral("insert into src values (1, '1900-01-01', 'N/A')"));
    ExecSource(QStringLiteral("insert into src values (2, '2024-01-02', 'kept')"));
    ExecSource(QStringLiteral("insert into src values (3, null, 'n/a')"));
    Exec(QStringLiteral("create table dest (id int primary key, d date, s varchar(20))"));
    const QString sql = QStringLiteral("select id, d, s from src order by id");
    for (const QString& load : {QStringLiteral("Replace"), QStringLiteral("Upsert")}) {
        auto table = DestStruct(QStringLiteral("dest"), load, QStringLiteral("id"));
        table->NullTexts.SetValue(QStringLiteral("s"), QStringLiteral("n/a"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(sql);
        if (load == QStringLiteral("Upsert"))
            Exec(QStringLiteral("delete from dest"));
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << result.Errors.join(QLatin1Char('\n')).toStdString();
        // A zero date read from a date column is a date: it is copied by arrays and row by row alike.
        const QString zero = QStringLiteral("1900-01-01");
        EXPECT_EQ(DestRows(QStringLiteral("select id, d, s from dest order by id")),
                  (QStringList{QStringLiteral("1|") + zero + QStringLiteral("|<null>"),
                               QStringLiteral("2|2024-01-02|kept"), QStringLiteral("3|<null>|<null>")}))
            << load.toStdString();
    }
}

// A Replace load whose emptying fails raises the delete's statement and message before any row is
// written, and leaves the table as it was.
TEST_P(WriterTest, ReplaceThatCannotEmptyTheTable) {
    FillSource(3);
    MakeDest();
    Exec(QStringLiteral("insert into dest (id, name, qty) values (1, 'old', 0)"));
    if (IsSqlite()) {
        Exec(QStringLiteral(
            "create trigger keep before delete on dest begin select raise(abort, 'rows are kept'); end"));
    } else {
        Exec(QStringLiteral("create table child (id int references dest(id))"));
        Exec(QStringLiteral(
            "create trigger keep on dest instead of delete as raiserror('rows are kept', 16, 1)"));
    }
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Replace"));
    auto writer = NewWriter(table.get());
    try {
        writer->BeforeWork();
        FAIL() << "BeforeWork must raise";
    } catch (const Exception& error) {
        const QString head = IsSqlite() ? QStringLiteral("delete from \"dest\"\r\n\r\n")
                                        : QStringLiteral("delete from [dbo].[dest]\r\n\r\n");
        EXPECT_TRUE(error.Message().startsWith(head)) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("rows are kept")));
    }
    EXPECT_EQ(DestRows(QStringLiteral("select id, name from dest")), QStringList{QStringLiteral("1|old")});
}

// A table referenced by a foreign key cannot be truncated: it is emptied with delete.
TEST_P(MsSqlWriterTest, ReplaceFallsBackToDelete) {
    FillSource(3);
    MakeDest();
    Exec(QStringLiteral("create table child (id int references dest(id))"));
    Exec(QStringLiteral("insert into dest (id, name, qty) values (99, 'old', 0)"));
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Replace"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select id, name, qty, amount, note from src order by id"));
    EXPECT_EQ(CopyRows(*reader, *writer).ErrorCount, 0);
    EXPECT_EQ(DestIds(), Range(1, 3));
}

namespace {
// Records the preparations of a run and fails after them.
class TFailingSqliteWriter : public TSqliteWriter {
    BW_CLASS(TFailingSqliteWriter)
public:
    bool Prepared = false;
    bool Undone = false;
    void AfterEmptyTable() override { Prepared = true; }
    void AfterFinishWork() override { Undone = Prepared; }
    void ChooseWriteMode() override { throw Exception(QStringLiteral("no executor today")); }
};
} // namespace

// When BeforeWork fails after the preparations (identity insert on), they are undone again.
// The mechanism is the same for every database; SQL Server's identity insert is tested below.
TEST_P(SqliteWriterTest, FailedBeforeWorkUndoesThePreparations) {
    MakeDest();
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    TFailingSqliteWriter writer;
    writer.SetConnection(&Conn());
    writer.SetTableStruct(table.get());
    EXPECT_THROW(writer.BeforeWork(), Exception);
    EXPECT_TRUE(writer.Prepared);
    EXPECT_TRUE(writer.Undone);

    auto empty = std::make_unique<TTableStruct>();
    empty->SetDBType(DBType());
    writer.SetTableStruct(empty.get());
    try {
        writer.BeforeWork();
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("FieldNames is not init."));
    }
}

// SQL Server: identity values are copied with identity insert on for the run and off afterwards.
TEST_P(MsSqlWriterTest, IdentityInsertOnForTheRun) {
    FillSource(5);
    Exec(QStringLiteral("create table dest (id int identity(1,1) primary key, name nvarchar(40), qty int, "
                        "amount decimal(12,2), note nvarchar(40))"));
    // Append (arrays), Update and Upsert (one row per statement): neither sets the key, which SQL Server
    // refuses for an identity column ("Cannot update identity column").
    for (const QString& load : {QStringLiteral("Append"), QStringLiteral("Update"), QStringLiteral("Upsert")}) {
        if (load == QStringLiteral("Append"))
            Exec(QStringLiteral("delete from dest"));
        auto table = DestStruct(QStringLiteral("dest"), load, QStringLiteral("id"));
        auto writer = NewWriter(table.get());
        auto reader =
            NewReader(QStringLiteral("select id * 10 as id, name, qty, amount, note from src order by id"));
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << result.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(DestRows(QStringLiteral("select id from dest order by id")),
                  (QStringList{"10", "20", "30", "40", "50"}));
        // Off again: an explicit identity value is refused on the same connection.
        EXPECT_THROW(Exec(QStringLiteral("insert into dest (id, name) values (1000, 'x')")), Exception);
    }
}

// SQL Server: identity insert follows the destination table itself, in any schema and under names
// that need quoting, also when a table of the same name elsewhere has an identity column of the
// same name. (The test server reads no "]]" in a name, and takes identity insert only for plain
// names: the odd names are checked for the detection alone.)
TEST_P(MsSqlWriterTest, IdentityInsertFollowsTheTableItselfWhateverItsName) {
    FillSource(3);
    Exec(QStringLiteral("create schema [odd s]"));
    Exec(QStringLiteral("create table [odd s].[it's [de.st] (id int identity(1,1) primary key, name nvarchar(40))"));
    Exec(QStringLiteral("create table [odd s].[it's plain] (id int primary key, name nvarchar(40))"));
    Exec(QStringLiteral("create schema other"));
    Exec(QStringLiteral("create table other.Keyed (id int identity(1,1) primary key, name nvarchar(40))"));
    Exec(QStringLiteral("create table other.plain (id int primary key, name nvarchar(40))"));
    Exec(QStringLiteral("create table dbo.plain (id int identity(1,1) primary key, name nvarchar(40))"));
    struct TCase {
        QString Schema;
        QString Table;
        bool Identity;
        bool Copy;
    };
    const QList<TCase> cases = {{QStringLiteral("odd s"), QStringLiteral("it's [de.st"), true, false},
                                {QStringLiteral("odd s"), QStringLiteral("it's plain"), false, true},
                                {QStringLiteral("other"), QStringLiteral("keyed"), true, true},
                                {QStringLiteral("other"), QStringLiteral("plain"), false, true},
                                {QStringLiteral("dbo"), QStringLiteral("plain"), true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Schema.toStdString() + "." + c.Table.toStdString());
        auto table = std::make_unique<TTableStruct>();
        table->SetDBType(DBType());
        table->SchemaName = c.Schema;
        table->TableName = c.Table;
        table->LoadType = QStringLiteral("Append");
        table->FieldDBTypes = TDBObjectFactory::NewDictionary(&Conn())->GetFieldTypes(c.Schema, c.Table);
        for (const QString& name : {QStringLiteral("id"), QStringLiteral("name")}) {
            table->FieldNames << name;
            table->AllFieldNames << name;
        }
        table->AddFieldDataType(QStringLiteral("id"), ftInteger);
        table->AddFieldDataType(QStringLiteral("name"), ftWideString);
        auto writer = NewWriter(table.get());
        auto* msSql = dynamic_cast<TMsSqlWriter*>(writer.get());
        ASSERT_NE(msSql, nullptr);
        if (!c.Copy) {
            writer->BeforeWork();
            EXPECT_EQ(msSql->HasIdentityField, c.Identity);
            writer->AfterWork();
            continue;
        }
        auto reader = NewReader(QStringLiteral("select id * 10 as id, name from src order by id"));
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << result.Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(msSql->HasIdentityField, c.Identity);
        const QString qualified = TDBObjectFactory::NewDBHelper(DBType())->QualifiedName(c.Schema, c.Table);
        EXPECT_EQ(DestRows(QStringLiteral("select id from ") + qualified + QStringLiteral(" order by id")),
                  (QStringList{"10", "20", "30"}));
    }
    // Each catalogue statement alone finds the table's own identity column, not that of a table of the
    // same name in the login's default schema: either may be all there is when the other fails.
    for (const QString& sql : TMsSqlWriter::IdentitySqls(QStringLiteral("other"), QStringLiteral("keyed"))) {
        const QStringList names = DestRows(sql);
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>{QStringLiteral("id")})
            << sql.toStdString();
    }
    for (const QString& sql : TMsSqlWriter::IdentitySqls(QStringLiteral("other"), QStringLiteral("plain")))
        EXPECT_EQ(DestRows(sql), QStringList()) << sql.toStdString();
}

// SQL Server: a destination that would be written a timestamp (row version) column ends the item
// before any row; one that leaves the column out is loaded.
TEST_P(MsSqlWriterTest, TimestampColumnEndsTheItemWhenItIsWritten) {
    Exec(QStringLiteral("create table dest (id int, stamp timestamp, name nvarchar(20))"));
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    try {
        writer->BeforeWork();
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Cannot insert an explicit value into a timestamp column."));
    }
    EXPECT_TRUE(writer->SkipWork);

    table->FieldNames = QStringList{QStringLiteral("id"), QStringLiteral("name")};
    ExecSource(QStringLiteral("create table src (id int, name nvarchar(20))"));
    ExecSource(QStringLiteral("insert into src values (1, 'a')"));
    auto reader = NewReader(QStringLiteral("select id, name from src"));
    const TCopyResult result = CopyRows(*reader, *writer);
    EXPECT_EQ(result.ErrorCount, 0) << result.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(DestRows(QStringLiteral("select id, name from dest")), QStringList{QStringLiteral("1|a")});
}

TEST_P(WriterTest, DescriptionsAndFactory) {
    MakeDest();
    auto table = DestStruct(QStringLiteral("dest"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    const QString name = IsSqlite() ? QStringLiteral("\"dest\"") : QStringLiteral("[dbo].[dest]");
    EXPECT_EQ(writer->GetDestDescription(), QStringLiteral("To Table: ") + name);
    EXPECT_EQ(writer->GetDescription(), QStringLiteral("DataWriter class ") + writer->ClassName() +
                                            QStringLiteral("\r\n Desc: To Table: ") + name);
    EXPECT_FALSE(writer->NeedInitBySourceTableStruct());
    EXPECT_FALSE(writer->NeedReadSourceSample());
    table->DateFormats.SetValue(QStringLiteral("name"), QStringLiteral("Auto Detect"));
    EXPECT_TRUE(writer->NeedReadSourceSample());
    EXPECT_EQ(writer->GetFieldNames(), (QStringList{"id", "name", "qty", "amount", "note"}));
}

BW_DATABASE_TEST_SUITE(WriterTest);
BW_SQLITE_TEST_SUITE(SqliteWriterTest);
BW_MSSQL_TEST_SUITE(MsSqlWriterTest);

TEST(BindKindTest, FourByteFloatsAreReadAsSinglePrecision) {
    auto mssql = TDBObjectFactory::NewDBHelper(QStringLiteral("MsSql"));
    auto sqlite = TDBObjectFactory::NewDBHelper(QStringLiteral("Sqlite"));
    for (const char* text : {"real", "REAL", "float(24)", "float(1)"})
        EXPECT_TRUE(mssql->IsSinglePrecisionType(QString::fromLatin1(text))) << text;
    for (const char* text : {"float", "float(53)", "float(25)", "decimal(10,2)"})
        EXPECT_FALSE(mssql->IsSinglePrecisionType(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(sqlite->IsSinglePrecisionType(QStringLiteral("real")));
    EXPECT_EQ(TDBWriteExecutor::BindKindOf(ftFloat, true), TDBWriteExecutor::TBindKind::Single);
    EXPECT_EQ(TDBWriteExecutor::BindKindOf(ftFloat, false), TDBWriteExecutor::TBindKind::Float);
    EXPECT_EQ(TDBWriteExecutor::BindKindOf(ftFMTBcd), TDBWriteExecutor::TBindKind::ExactText);
    EXPECT_EQ(TDBWriteExecutor::BindKindOf(ftVarBytes), TDBWriteExecutor::TBindKind::Binary);
    EXPECT_EQ(TDBWriteExecutor::BindKindOf(ftTimeStampOffset), TDBWriteExecutor::TBindKind::DateText);
}
