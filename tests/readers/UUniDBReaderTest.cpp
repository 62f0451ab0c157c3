/*
 * Database tests of TUniDBReader, run through a parameterised fixture on SQLite and on a second
 * server, with IsSqlite and Pick choosing statements per database. NewReader binds a reader to the
 * fixture's connection with a source kind and SQL but does not open it; ReadAll drains it from
 * wherever it stands. The tests cover value texts per column type, the ISO date helper, the open,
 * count, position and close order, failing and uncountable statements, texts that switch query
 * flags, sample reads through OpenFirst, descriptions and bad-file names, and sources with several
 * result sets.
 */
#include "common/BwDatabaseFixture.h"

#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/UConfigSettings.h"
#include "platform/USpecialFolders.h"
#include "readers/UUniDBReader.h"
#include "session/UDBConvertObjectFactory.h"

#include <QDir>

namespace {
struct ReaderTest : TDatabaseTest {
    std::unique_ptr<TUniDBReader> NewReader(const QString& sql,
                                            const QString& kind = QStringLiteral("Query")) {
        // Kind "Query" is the default; table tests pass "Table" and set TableName or SchemaName
        // themselves.
        auto reader = std::make_unique<TUniDBReader>();
        reader->SetConnection(&Conn());
        reader->SourceKind = kind;
        reader->Sql = sql;
        return reader;
    }

    // Every row of the reader as "value|value", NULL as "<null>".
    static QStringList ReadAll(TDataReader& reader) {
        QStringList rows;
        // Reading starts at the current row without repositioning, which is why the read after
        // GotoIndex(5) yields 5, 6 and 7.
        for (; reader.HasNext(); reader.Next()) {
            QStringList values;
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                values << (reader.IsNull(i) ? QStringLiteral("<null>") : reader.FilteredValue(i));
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    void MakeNumbers(int rows) {
        Exec(QStringLiteral("create table numbers (n int)"));
        for (int i = 1; i <= rows; ++i)
            Exec(QStringLiteral("insert into numbers values (%1)").arg(i));
    }
};
} // namespace

// Values come as the reader's texts: binary as upper-case hexadecimal, dates and times in ISO form
// with every fraction digit the database gave, NULL apart from the empty text.
TEST_P(ReaderTest, ValueTextsByType) {
    // SQLite returns date and time values as they were stored, so the fraction digits come back
    // exactly as inserted.
    if (IsSqlite()) {
        Exec(QStringLiteral(
            "create table v (b blob, d date, t time, ts datetime, s varchar(20), n integer, f double)"));
        Exec(QStringLiteral(
            "insert into v values (X'0AFF', '2024-01-02', '10:30:00.05', '2024-01-02 03:04:05.0500000', "
            "'', -9223372036854775808, 0.1)"));
        Exec(QStringLiteral(
            "insert into v values (X'', null, null, '2024-01-02 03:04:05', null, null, null)"));
    } else {
        Exec(QStringLiteral(
            "create table v (b varbinary(10), d date, t time(7), ts datetime2(7), s nvarchar(20), "
            "n bigint, f float, dt datetime, o datetimeoffset(7))"));
        Exec(QStringLiteral(
            "insert into v values (0x0AFF, '2024-01-02', '10:30:00.05', '2024-01-02 03:04:05.05', '', "
            "-9223372036854775808, 0.1, '2024-01-02 03:04:05.007', '2024-01-02 03:04:05.1 -05:30')"));
        Exec(QStringLiteral(
            "insert into v values (0x, null, null, '2024-01-02 03:04:05', null, null, null, null, null)"));
    }
    auto reader = NewReader(QStringLiteral("select * from v"));
    reader->Open();
    const QStringList rows = ReadAll(*reader);
    ASSERT_EQ(rows.size(), 2);
    if (IsSqlite()) {
        EXPECT_EQ(rows.at(0), QStringLiteral("0AFF|2024-01-02|10:30:00.05|2024-01-02 03:04:05.0500000||"
                                             "-9223372036854775808|0.1"));
        EXPECT_EQ(rows.at(1), QStringLiteral("|<null>|<null>|2024-01-02 03:04:05|<null>|<null>|<null>"));
    } else {
        // On the server, time(7), datetime2(7) and datetimeoffset(7) give seven fraction digits
        // (".05" becomes ".0500000"), datetime keeps ".007", and an empty binary gives empty text
        // rather than <null>.
        EXPECT_EQ(rows.at(0), QStringLiteral("0AFF|2024-01-02|10:30:00.0500000|2024-01-02 03:04:05.0500000||"
                                             "-9223372036854775808|0.1|2024-01-02 03:04:05.007|"
                                             "2024-01-02 03:04:05.1000000 -05:30"));
        EXPECT_EQ(
            rows.at(1),
            QStringLiteral("|<null>|<null>|2024-01-02 03:04:05.0000000|<null>|<null>|<null>|<null>|<null>"));
    }
}

TEST(ReaderValueTextTest, IsoDateTimeTexts) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"2024-01-02", "2024-01-02"},
        {"2024-01-02 03:04:05", "2024-01-02 03:04:05"},
        {"2024-01-02T03:04:05.007", "2024-01-02 03:04:05.007"},
        {"2024-01-02 03:04:05.1234567 +01:00", "2024-01-02 03:04:05.1234567 +01:00"},
        {"2024-01-02 03:04:05 -00:30", "2024-01-02 03:04:05 -00:30"},
        {"10:30:00.05", "10:30:00.05"},
        {"not a date", "not a date"},
        {"2024-02-30", "2024-02-30"},
    };
    // Only the "T" separator changes; fractions and offsets stay, and text that is not a date,
    // including the impossible 2024-02-30, comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(TUniDBReader::IsoDateTimeText(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected))
            << c.Text;
}

// Open, count, position and close as the converter and the sample read use them.
TEST_P(ReaderTest, OpenCountPositionAndClose) {
    MakeNumbers(7);
    auto reader = NewReader(QStringLiteral("select n from numbers order by n"), QStringLiteral("Table"));
    reader->TableName = QStringLiteral("numbers");
    // Index 0 before Open and 1 after it: Open itself positions on the first row.
    EXPECT_EQ(reader->GetRecordIndex(), 0);
    reader->Open();
    EXPECT_EQ(reader->GetRecordIndex(), 1);
    // A table source with a name is counted, so the total is known.
    EXPECT_EQ(reader->GetTotalRows(), 7);
    EXPECT_FALSE(reader->IsTotalUnknown());
    EXPECT_EQ(reader->FieldNames, QStringList{QStringLiteral("n")});
    EXPECT_EQ(reader->GetFieldCount(), 1);
    EXPECT_EQ(reader->GetFieldName(0), QStringLiteral("n"));
    reader->GotoIndex(1); // right after Open: nothing happens
    EXPECT_EQ(reader->GetValue(0), QStringLiteral("1"));
    reader->GotoIndex(5);
    EXPECT_EQ(reader->GetRecordIndex(), 5);
    EXPECT_EQ(reader->GetValue(0), QStringLiteral("5"));
    EXPECT_EQ(reader->GetPositionText(), QStringLiteral(" Row 5"));
    reader->GotoIndex(3); // never backwards
    EXPECT_EQ(reader->GetRecordIndex(), 5);
    EXPECT_EQ(ReadAll(*reader), (QStringList{"5", "6", "7"}));
    // After the last of 7 rows the index is one past the total.
    EXPECT_EQ(reader->GetRecordIndex(), 8);
    // Unlike the earlier backward move, which was ignored, an exhausted reader raises here.
    try {
        reader->GotoIndex(1);
        FAIL() << "an exhausted reader must not go back to row 1";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Query is end"));
    }
    // Close clears the total and the field names but keeps the record index.
    reader->Close();
    EXPECT_EQ(reader->GetTotalRows(), 0);
    EXPECT_TRUE(reader->FieldNames.isEmpty());
    EXPECT_EQ(reader->GetRecordIndex(), 8);
    try {
        reader->GotoIndex(1);
        FAIL() << "a closed reader must not go back to row 1";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Query is not active"));
    }

    // A source without rows.
    auto empty = NewReader(QStringLiteral("select n from numbers where n > 100"));
    empty->Open();
    EXPECT_EQ(empty->GetTotalRows(), 0);
    EXPECT_FALSE(empty->HasNext());
}

// A failing source statement fails the item with the server's message (and is logged); it does not
// complete as an empty success.
TEST_P(ReaderTest, FailingSourceStatementRaisesTheServerMessage) {
    TMemoryLogAppender cmdline;
    TLog::GetLogger(QStringLiteral("cmdline")).AddAppender(&cmdline);
    auto reader = NewReader(QStringLiteral("select * from missing_table"));
    try {
        reader->Open();
        // cmdline is a local, so it is taken off the logger on this path too, before FAIL leaves
        // the test.
        TLog::GetLogger(QStringLiteral("cmdline")).RemoveAppender(&cmdline);
        FAIL() << "Open must raise";
    } catch (const EUniError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("missing_table")))
            << error.Message().toStdString();
    }
    TLog::GetLogger(QStringLiteral("cmdline")).RemoveAppender(&cmdline);
    EXPECT_TRUE(cmdline.Text().contains(QStringLiteral("Run sql error: select * from missing_table\r\n")));
    // A failed Open leaves no field names behind.
    EXPECT_TRUE(reader->FieldNames.isEmpty());
}

// When the rows cannot be counted the total is unknown (-1), and the whole result is still read.
TEST_P(ReaderTest, UncountableSourceIsReadToTheEnd) {
    MakeNumbers(3);
    // Statements that return rows but can neither be counted by the access layer nor stand inside
    // "select count(1) from (...) a".
    const QString sql = Pick(QStringLiteral("pragma table_info(numbers)"),
                             QStringLiteral("exec sp_executesql N'select n from numbers order by n'"));
    auto reader = NewReader(sql);
    reader->Open();
    EXPECT_EQ(reader->GetTotalRows(), -1);
    EXPECT_TRUE(reader->IsTotalUnknown());
    EXPECT_EQ(ReadAll(*reader).size(), IsSqlite() ? 1 : 3);
}

// " pivot" and " unpivot" switch the access layer's count off; the total then comes from the count
// statement, never from the rows fetched so far. "declare " makes the result bidirectional.
TEST_P(ReaderTest, PivotAndDeclareTexts) {
    MakeNumbers(120);
    // The word sits in a string literal, so the check is on the statement's text, not on its
    // meaning.
    auto pivot = NewReader(QStringLiteral("select n, ' pivot' as word from numbers"));
    pivot->Open();
    EXPECT_FALSE(pivot->Query()->QueryRecCount);
    EXPECT_EQ(pivot->GetTotalRows(), 120);
    EXPECT_TRUE(pivot->Query()->UniDirectional);

    // The upper-case "DECLARE" still matches, and this statement keeps the access layer's count
    // on.
    auto declare = NewReader(QStringLiteral("select n, 'DECLARE x' as word from numbers"));
    declare->Open();
    EXPECT_FALSE(declare->Query()->UniDirectional);
    EXPECT_TRUE(declare->Query()->QueryRecCount);
    EXPECT_EQ(declare->GetTotalRows(), 120);
    EXPECT_EQ(ReadAll(*declare).size(), 120);
}

// The sample read of a query opens its first rows with the configured fetch size; the copy's Open
// fetches 50 rows at a time. A table source reads its first rows too, and counts all of them.
TEST_P(ReaderTest, OpenFirstReadsASample) {
    MakeNumbers(30);
    // The changed setting is restored right after the factory built its reader, so only that
    // reader gets ReadBuffer 200.
    TConfigSettings settings = TConfigSettings::Current();
    const TConfigSettings saved = settings;
    settings.ReadBuffer = 200;
    TConfigSettings::Set(settings);
    TDBConvertObjectFactory factory;
    factory.SetConnection(&Conn());
    std::unique_ptr<TDBReader> made = factory.NewReader();
    TConfigSettings::Set(saved);
    auto* reader = dynamic_cast<TUniDBReader*>(made.get());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetFetchRows(), 200);
    reader->SourceKind = QStringLiteral("Query");
    reader->Sql = QStringLiteral("select n from numbers order by n");
    // Unlike Open, OpenFirst leaves the index at 0, reports the sample size of 10 as the total and
    // rewrites Sql to hold the limit.
    reader->OpenFirst(10);
    EXPECT_EQ(reader->GetFetchRows(), 200);
    EXPECT_EQ(reader->GetRecordIndex(), 0);
    EXPECT_EQ(reader->GetTotalRows(), 10);
    EXPECT_EQ(ReadAll(*reader).size(), 10);
    EXPECT_TRUE(reader->Sql.contains(QStringLiteral("10")));
    reader->Close();
    // Sql is reset because OpenFirst rewrote it.
    reader->Sql = QStringLiteral("select n from numbers order by n");
    reader->Open();
    EXPECT_EQ(reader->GetFetchRows(), 50);
    EXPECT_EQ(ReadAll(*reader).size(), 30);

    auto table = NewReader(QStringLiteral("select n from numbers"), QStringLiteral("Table"));
    table->OpenFirst(10);
    // A table is counted in full (30) while only the 10 sample rows are read.
    EXPECT_EQ(table->GetTotalRows(), 30);
    EXPECT_EQ(ReadAll(*table).size(), 10);
    table->Close();

    auto failing = NewReader(QStringLiteral("select * from missing_table"));
    // OpenFirst swallows the failure and leaves a reader with no rows.
    EXPECT_NO_THROW(failing->OpenFirst(10));
    EXPECT_FALSE(failing->HasNext());
}

TEST_P(ReaderTest, DescriptionsAndBadFileName) {
    auto reader = NewReader(QString(), QStringLiteral("Table"));
    reader->SchemaName = QStringLiteral("dbo");
    reader->TableName = QStringLiteral("Orders");
    EXPECT_EQ(reader->GetSourceDescription(), QStringLiteral("From Table: dbo.Orders"));
    EXPECT_EQ(reader->GetDescription(),
              QStringLiteral("DataReader class TUniDBReader\r\n Desc: From Table: dbo.Orders"));
    const QString folder = QDir(TSpecialFolders::DocumentsFolder()).filePath(QStringLiteral("Brindlewick"));
    // The file is named from the lower-cased table alone, without the schema, inside the documents
    // subfolder, which exists once the name was asked for.
    EXPECT_EQ(QDir::cleanPath(reader->GetBadFileName()),
              QDir(folder).filePath(QStringLiteral("orders_bad.csv")));
    EXPECT_TRUE(QDir(folder).exists());
    reader->SchemaName.clear();
    EXPECT_EQ(reader->GetSourceDescription(), QStringLiteral("From Table: Orders"));
    reader->TableName = QStringLiteral("../a/B");
    // Slashes become underscores and the name is lower-cased, so "../a/B" gives ".._a_b" and the
    // file stays in that folder.
    EXPECT_EQ(QDir::cleanPath(reader->GetBadFileName()),
              QDir(folder).filePath(QStringLiteral(".._a_b_bad.csv")));

    // 256 characters are shown whole.
    auto query = NewReader(QString(256, QLatin1Char('x')));
    EXPECT_EQ(query->GetSourceDescription(), QStringLiteral("From Query: ") + QString(256, QLatin1Char('x')));
    // 40 + 197 + 20 = 257 characters, one over, so the description keeps the first 40 and the last
    // 20 around a marker.
    query->Sql =
        QString(40, QLatin1Char('a')) + QString(197, QLatin1Char('b')) + QString(20, QLatin1Char('c'));
    EXPECT_EQ(query->GetSourceDescription(), QStringLiteral("From Query: ") + QString(40, QLatin1Char('a')) +
                                                 QStringLiteral("   ......   ") +
                                                 QString(20, QLatin1Char('c')));
    // A query source has no table name, so only the suffix remains.
    EXPECT_EQ(QDir::cleanPath(query->GetBadFileName()), QDir(folder).filePath(QStringLiteral("_bad.csv")));
}

// A source with several result sets (a procedure with several SELECTs, a script with several
// statements that return rows) copies one of them; the others are named at warn level once the rows
// were read. Typed date columns are told apart from text columns.
TEST_P(ReaderTest, IgnoredResultSetsAreLoggedAndDateColumnsKnown) {
    TMemoryLogAppender log;
    TLog::Global().AddAppender(&log);
    const auto warnings = [&log] {
        QStringList lines;
        for (const QString& line : log.Lines)
            if (line.contains(QStringLiteral("further result set")))
                lines << line;
        lines.removeDuplicates(); // the global log may reach the appender more than once
        return lines;
    };
    // SQLite is given the two-statement script only; the server also runs a procedure with two
    // SELECTs.
    QStringList sources = {QStringLiteral("select 1 as a;\nselect 2 as b;")};
    if (!IsSqlite()) {
        Exec(QStringLiteral("create procedure two_sets as begin select 1 as a; select 2 as b; end"));
        sources << QStringLiteral("exec two_sets");
    }
    for (const QString& sql : sources) {
        SCOPED_TRACE(sql.toStdString());
        log.Clear();
        auto reader = NewReader(sql);
        reader->Open();
        // Only the first result set is read: one row.
        EXPECT_EQ(ReadAll(*reader).size(), 1);
        EXPECT_FALSE(reader->HasNext());
        reader->Close();
        const QStringList lines = warnings();
        ASSERT_EQ(lines.size(), 1) << log.Text().toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral("[warn]"))) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral("1 further result set(s) that were ignored")))
            << lines.first().toStdString();
    }
    log.Clear();
    // A single result set must log no warning.
    auto single = NewReader(QStringLiteral("select 1 as a"));
    single->Open();
    EXPECT_EQ(ReadAll(*single).size(), 1);
    EXPECT_TRUE(warnings().isEmpty());
    TLog::Global().RemoveAppender(&log);

    // Pick gives "datetime" on SQLite and "datetime2" on the server. The table stays empty, so the
    // answers below come from the declared column types, not from values.
    Exec(QStringLiteral("create table d (id int, d date, t varchar(20), ts %1)").arg(Pick("datetime", "datetime2")));
    auto typed = NewReader(QStringLiteral("select id, d, t, ts from d"));
    typed->Open();
    EXPECT_EQ((QList<bool>{typed->IsDateTimeColumn(0), typed->IsDateTimeColumn(1), typed->IsDateTimeColumn(2),
                           typed->IsDateTimeColumn(3)}),
              (QList<bool>{false, true, false, true}));
}

// Instantiates every TEST_P above for each database the fixture provides.
BW_DATABASE_TEST_SUITE(ReaderTest);
