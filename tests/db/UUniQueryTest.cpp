/*
 * Tests queries against each database the fixture provides (SQLite and SQL Server, as Pick and
 * IsSqlite choose), and then connections that use SQLite directly. Values are written through
 * parameters and read back as text through Column, under several FetchRows block sizes and in both
 * cursor modes. The other tests cover NULL against empty text, record counts across blocks,
 * parameter arrays that are undone as a whole, transactions, the driver's error details, and a
 * provider that allows one open result per connection, so a pending result is read into memory
 * before the next statement runs.
 */
#include "common/BwDatabaseFixture.h"

#include "db/USQLiteUniProvider.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "platform/URttiUtil.h"

#include <QFile>

#include <optional>

namespace {
struct QueryTest : TDatabaseTest {
    // All values of one column of a query, as text; "<null>" for NULL.
    QStringList Column(const QString& sql, int fetchRows = 25, bool uniDirectional = true) {
        TUniQuery q;
        q.SetConnection(&Conn());
        // FetchRows is the number of rows fetched per block; the tests pass 1, 2, 7 and 25 so
        // block ends fall in different places.
        q.FetchRows = fetchRows;
        q.UniDirectional = uniDirectional;
        q.SetSQL(sql);
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next())
            values << (q.Fields(0)->IsNull() ? QStringLiteral("<null>") : q.Fields(0)->AsString());
        return values;
    }
};

// Concatenates text the given number of times, giving an empty string for 0 or less; "äöü" 5000
// times gives 15000 characters.
QString Repeat(const QString& text, int times) {
    QString r;
    for (int i = 0; i < times; ++i)
        r += text;
    return r;
}
} // namespace

// Every kind of value goes in as a parameter and comes back exactly, in blocks of one row and of
// several rows, forward-only and kept.
TEST_P(QueryTest, ValuesComeBackExactly) {
    // One value to write and read back: the column type for each database, the type set on the
    // parameter before its value, the text to set, the text expected back and the field type
    // expected when reading.
    struct TCase {
        QString SqliteType;
        QString MsSqlType;
        TFieldType ParamType;
        QString Value; // set with SetAsString; "<null>" for NULL
        QString Expected;
        TFieldType ExpectedType;
        TFieldType SqliteExpectedType = ftUnknown; // when it differs
        std::optional<TServerGap> Gap = std::nullopt;  // a value the local test server cannot keep
    };
    const QString planes = QStringLiteral("aä€😀𝄞中");
    // 14 characters, one of them a surrogate pair, so 15 UTF-16 units; repeated 20000 times this
    // is 300000 units.
    const QString longText = Repeat(QStringLiteral("0123456789äöü😀"), 20000);
    std::vector<TCase> cases = {
        {"integer", "int", ftInteger, "-2147483648", "-2147483648", ftInteger},
        {"bigint", "bigint", ftLargeint, "9223372036854775807", "9223372036854775807", ftLargeint},
        {"varchar(20)", "nvarchar(20)", ftWideString, planes, planes, ftWideString},
        {"varchar(20)", "nvarchar(20)", ftWideString, "", "", ftWideString},
        {"varchar(20)", "nvarchar(20)", ftWideString, "<null>", "<null>", ftWideString},
        {"text", "nvarchar(max)", ftWideMemo, longText, longText, ftWideMemo},
        // SQLite's decimal columns keep 15 digits (its NUMERIC affinity); exact decimals go into text there.
        {"varchar(60)", "decimal(38,10)", ftFMTBcd, "-1234567890123456789012345678.0123456789",
         "-1234567890123456789012345678.0123456789", ftFMTBcd, ftWideString},
        {"varchar(60)", "decimal(18,4)", ftFMTBcd, "-0.5000", "-0.5000", ftFMTBcd, ftWideString},
        {"decimal(18,4)", "money", ftCurrency, "12.5", IsSqlite() ? "12.5" : "12.5000", ftFMTBcd},
        {"double", "float", ftFloat, "0.1", "0.1", ftFloat},
        {"double", "float", ftFloat, "1e+300", "1e+300", ftFloat},
        {"datetime", "datetime2(7)", ftTimeStamp, "2024-02-29 23:59:59.1234567", "2024-02-29 23:59:59.1234567",
         ftTimeStamp, ftUnknown, TServerGap::SevenDigitFractions},
        {"date", "date", ftDate, "1753-01-01", "1753-01-01", ftDate},
        {"blob", "varbinary(max)", ftBlob, "00FF10", "00FF10", ftBlob},
    };
    // Types only SQL Server has; these cases are added only there, so their SQLite type stays
    // empty.
    if (!IsSqlite()) {
        const QString latin = Repeat(QStringLiteral("äöü"), 5000);
        // Note the conversions: bit 1 reads back as "True", and a tinyint bound as ftInteger comes
        // back typed ftWord.
        cases.insert(cases.end(), {
            {"", "datetimeoffset(7)", ftTimeStampOffset, "2024-01-02 03:04:05.1234567 +01:00",
             "2024-01-02 03:04:05.1234567 +01:00", ftTimeStampOffset, ftUnknown, TServerGap::TextIntoDatetimeOffset},
            {"", "datetime", ftDateTime, "2024-01-02 03:04:05.123", "2024-01-02 03:04:05.123", ftDateTime},
            {"", "time(7)", ftTime, "03:04:05.1234567", "03:04:05.1234567", ftTime, ftUnknown,
             TServerGap::SevenDigitFractions},
            {"", "uniqueidentifier", ftGuid, "6F9619FF-8B86-D011-B42D-00C04FC964FF",
             "6F9619FF-8B86-D011-B42D-00C04FC964FF", ftGuid},
            {"", "xml", ftWideMemo, "<a>ä😀</a>", "<a>ä😀</a>", ftWideMemo},
            {"", "varchar(max)", ftMemo, latin, latin, ftMemo},
            {"", "real", ftFloat, "0.1", "0.1", ftFloat},
            {"", "bit", ftBoolean, "1", "True", ftBoolean},
            {"", "tinyint", ftInteger, "255", "255", ftWord},
            {"", "binary(4)", ftBytes, "00010203", "00010203", ftBytes},
        });
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MsSqlType.toStdString() + " " + c.Value.left(40).toStdString());
        // A case with a Gap is skipped when the server under test reports that it cannot keep such
        // a value; SQLite never skips.
        if (!IsSqlite() && c.Gap && ServerLacks(*c.Gap))
            continue;
        // The table is created for each case and dropped at its end, so the name v can be used
        // again.
        Exec(QStringLiteral("create table v (id int, x %1)").arg(Pick(c.SqliteType, c.MsSqlType)));
        TUniQuery insert;
        insert.SetConnection(&Conn());
        insert.SetSQL(QStringLiteral("insert into v (id, x) values (:id, :x)"));
        // Three equal rows, so that block sizes 1 and 2 read across a block boundary: with
        // FetchRows 2 the third row comes in a second block.
        for (int id = 1; id <= 3; ++id) {
            insert.ParamByName(QStringLiteral("id")).SetAsInteger(id);
            TUniParam& x = insert.ParamByName(QStringLiteral("x"));
            x.SetDataType(c.ParamType);
            // The marker text means NULL, set through Clear rather than as a value.
            if (c.Value == QStringLiteral("<null>"))
                x.Clear();
            else
                x.SetAsString(c.Value);
            insert.ExecSQL();
            EXPECT_EQ(insert.RowsAffected(), 1);
        }
        // Each value is read under three block sizes and both cursor modes, six reads of three
        // rows.
        for (const int fetchRows : {1, 2, 25}) {
            for (const bool uni : {true, false}) {
                EXPECT_EQ(Column(QStringLiteral("select x from v order by id"), fetchRows, uni),
                          QStringList({c.Expected, c.Expected, c.Expected}));
            }
        }
        TUniQuery q;
        q.SetConnection(&Conn());
        q.SetSQL(QStringLiteral("select x from v"));
        q.Open();
        // SqliteExpectedType counts only on SQLite and only when set; ftUnknown means it is the
        // same as ExpectedType. The exact decimals are stored in varchar on SQLite and read as
        // ftWideString.
        const TFieldType expectedType = IsSqlite() && c.SqliteExpectedType != ftUnknown ? c.SqliteExpectedType : c.ExpectedType;
        EXPECT_EQ(FieldTypeName(q.Fields(0)->DataType()), FieldTypeName(expectedType));
        // A blob reads as hexadecimal text, so its bytes are also compared with the decoded value:
        // "00FF10" gives the three bytes 0x00, 0xFF and 0x10.
        if (c.ParamType == ftBlob) {
            EXPECT_EQ(q.Fields(0)->AsBytes(), QByteArray::fromHex(c.Value.toLatin1()));
        }
        q.Close();
        Exec(QStringLiteral("drop table v"));
    }
}

// An empty string and 0 are values, not NULL; a NULL field reads as an empty string through
// AsString and as an invalid QDateTime through AsDateTime. "A" finds the field a, so field names
// also match without regard to case.
TEST_P(QueryTest, NullIsDistinctFromEmptyTextAndTypedReadsConvert) {
    Exec(QStringLiteral("create table n (a varchar(10), b int, c %1)").arg(Pick("datetime", "datetime2(3)")));
    Exec(QStringLiteral("insert into n values ('', 0, '2024-01-02 03:04:05.678')"));
    Exec(QStringLiteral("insert into n values (null, null, null)"));
    TUniQuery q;
    q.SetConnection(&Conn());
    // NULL sorts lowest on both databases, so with descending order the row with b = 0 comes
    // first.
    q.SetSQL(QStringLiteral("select a, b, c from n order by b desc"));
    q.Open();
    EXPECT_FALSE(q.FieldByName(QStringLiteral("A"))->IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("a"))->AsString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("b"))->AsInteger(), 0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("c"))->AsDateTime(),
              QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678)));
    // The fraction counts nanoseconds: 678 ms is 678000000.
    EXPECT_EQ(q.FieldByName(QStringLiteral("c"))->AsSQLTimeStamp().Fraction, 678000000u);
    q.Next();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(q.Fields(i)->IsNull());
        EXPECT_EQ(q.Fields(i)->AsString(), QString());
    }
    EXPECT_FALSE(q.FieldByName(QStringLiteral("c"))->AsDateTime().isValid());
    q.Next();
    EXPECT_TRUE(q.Eof());
    try {
        q.FieldByName(QStringLiteral("nope"));
        FAIL();
    } catch (const EUniError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'nope' not found"));
    }
}

// Rows arrive in blocks of FetchRows; the order and count hold across block boundaries, and a kept data
// set returns to its first row.
TEST_P(QueryTest, BlocksOfRowsAndRecordCounts) {
    if (IsSqlite()) {
        // Block cursors on SQLite need declared types taken as limits.
        Conn().Disconnect();
        Conn().SpecificOptions.SetValue(QStringLiteral("TrustDeclaredTypes"), QStringLiteral("True"));
        Conn().Connect();
    }
    Exec(QStringLiteral("create table b (id int, name varchar(10), amount decimal(10,2))"));
    // 103 rows in one transaction; 103 is no multiple of the block sizes 7 and 10, so the last
    // block is partial (103 = 14 × 7 + 5).
    Conn().StartTransaction();
    for (int i = 1; i <= 103; ++i)
        Exec(QStringLiteral("insert into b values (%1, 'n%1', %1.25)").arg(i));
    Conn().Commit();
    QStringList expected;
    for (int i = 1; i <= 103; ++i)
        expected << QString::number(i);
    EXPECT_EQ(Column(QStringLiteral("select id from b order by id"), 7, true), expected);

    TUniQuery q;
    q.SetConnection(&Conn());
    q.FetchRows = 10;
    q.UniDirectional = true;
    // With QueryRecCount a forward-only query knows its count right after Open: rows with id > 3
    // are 4 to 103, which is 100.
    q.QueryRecCount = true;
    q.SetSQL(QStringLiteral("select id, name, amount from b where id > :low order by id"));
    q.ParamByName(QStringLiteral("low")).SetAsInteger(3);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 100);
    EXPECT_EQ(q.Fields(1)->AsString(), QStringLiteral("n4"));
    EXPECT_EQ(q.Fields(2)->AsString(), QStringLiteral("4.25"));
    q.Next();
    EXPECT_EQ(q.RecNo(), 2);
    // A forward-only cursor cannot go back once a row has been passed.
    EXPECT_THROW(q.First(), EUniError);

    // Opened again as a kept data set: after five Next calls the current row is the sixth, id 9,
    // and RecordCount, which must reach all 100 rows, leaves the current row where it was.
    q.QueryRecCount = false;
    q.UniDirectional = false;
    q.Open();
    for (int i = 0; i < 5; ++i)
        q.Next();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 9);
    EXPECT_EQ(q.RecordCount(), 100);
    EXPECT_EQ(q.Fields(0)->AsInteger(), 9);
    q.First();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 4);

    // Forward-only without QueryRecCount, RecordCount gives only the rows read so far: the first
    // and, after one Next, the second.
    q.UniDirectional = true;
    q.Open();
    q.Next();
    EXPECT_EQ(q.RecordCount(), 2); // the rows read so far
}

// Runs one insert with five rows of parameter values. The duplicate id in the third row fails the
// whole array: outside a transaction no row stays, and inside the caller's transaction the
// caller's own row is kept. Once every row is valid, all five go in.
TEST_P(QueryTest, ParameterArraysAreAllOrNothing) {
    Exec(QStringLiteral("create table p (id int primary key, name nvarchar(20) not null, data %1)")
             .arg(Pick("blob", "varbinary(max)")));
    TUniQuery q;
    q.SetConnection(&Conn());
    q.SetSQL(QStringLiteral("insert into p (id, name, data) values (:id, :name, :data)"));
    // Every parameter gets five elements; the setters that take a row index write element r.
    q.Params().SetArraySize(5);
    const int ids[] = {1, 2, 2, 4, 5};
    for (int r = 0; r < 5; ++r) {
        q.ParamByName(QStringLiteral("id")).SetAsInteger(r, ids[r]);
        q.ParamByName(QStringLiteral("name")).SetAsString(r, QStringLiteral("n%1😀").arg(r));
        // Row r gets r × 1000 bytes of value r, so row 0's data is empty, not NULL.
        q.ParamByName(QStringLiteral("data")).SetAsBytes(r, QByteArray(r * 1000, char(r)));
    }
    try {
        q.Execute();
        FAIL() << "the duplicate key must fail the array";
    } catch (const EUniError& e) {
        // ErrorRow counts from 0 and the message from 1: index 2 is "row 3 of 5".
        EXPECT_EQ(e.ErrorRow(), 2);
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("The array execution was rolled back; row 3 of 5 failed.")))
            << e.Message().toStdString();
        EXPECT_EQ(e.SqlState(), IsSqlite() ? QStringLiteral("HY000") : QStringLiteral("23000"));
    }
    EXPECT_FALSE(Conn().InTransaction());
    EXPECT_EQ(Column(QStringLiteral("select count(*) from p")), QStringList{QStringLiteral("0")});

    // Inside the caller's transaction only the array is undone.
    Conn().StartTransaction();
    Exec(QStringLiteral("insert into p (id, name) values (100, 'kept')"));
    // Row 5 now breaks the not null name as well, while row 3 still repeats id 2.
    q.ParamByName(QStringLiteral("name")).SetNull(4);
    EXPECT_THROW(q.Execute(), EUniError);
    EXPECT_TRUE(Conn().InTransaction());
    Conn().Commit();
    EXPECT_EQ(Column(QStringLiteral("select name from p")), QStringList{QStringLiteral("kept")});

    // Row 3 gets id 3, row 5 a name again and row 2 NULL data, so every row can be inserted.
    q.ParamByName(QStringLiteral("id")).SetAsInteger(2, 3);
    q.ParamByName(QStringLiteral("name")).SetAsString(4, QStringLiteral("last"));
    q.ParamByName(QStringLiteral("data")).SetNull(1);
    q.Execute();
    EXPECT_EQ(q.RowsAffected(), 5);
    EXPECT_EQ(Column(QStringLiteral("select name from p where id < 100 order by id")),
              QStringList({QStringLiteral("n0😀"), QStringLiteral("n1😀"), QStringLiteral("n2😀"), QStringLiteral("n3😀"),
                           QStringLiteral("last")}));
    // Blobs read as hex text: row 0 is an empty text, row 1 NULL, and row 2 is 2000 bytes of 0x02,
    // that is "02" 2000 times.
    EXPECT_EQ(Column(QStringLiteral("select data from p where id < 100 order by id")),
              QStringList({QString(), QStringLiteral("<null>"), QString(Repeat(QStringLiteral("02"), 2000)),
                           QString(Repeat(QStringLiteral("03"), 3000)), QString(Repeat(QStringLiteral("04"), 4000))}));
}

// Starting a transaction while one is open and committing without one both throw.
TEST_P(QueryTest, TransactionsCommitAndRollBack) {
    Exec(QStringLiteral("create table t (id int)"));
    Conn().StartTransaction();
    EXPECT_TRUE(Conn().InTransaction());
    EXPECT_THROW(Conn().StartTransaction(), EUniError);
    Exec(QStringLiteral("insert into t values (1)"));
    Conn().Rollback();
    EXPECT_FALSE(Conn().InTransaction());
    Conn().StartTransaction();
    Exec(QStringLiteral("insert into t values (2)"));
    Conn().Commit();
    EXPECT_THROW(Conn().Commit(), EUniError);
    // A second connection sees only the committed row.
    auto other = NewConnection();
    other->Connect();
    TUniQuery q;
    q.SetConnection(other.get());
    q.SetSQL(QStringLiteral("select id from t"));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("2"));
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_P(QueryTest, ErrorsCarryTheDriversMessageStateAndCode) {
    TUniQuery q;
    q.SetConnection(&Conn());
    q.SetSQL(QStringLiteral("select * from nosuchtable"));
    try {
        q.Open();
        FAIL();
    } catch (const EUniError& e) {
        if (IsSqlite()) {
            EXPECT_EQ(e.Message(), QStringLiteral("no such table: nosuchtable (1)"));
            EXPECT_EQ(e.SqlState(), QStringLiteral("HY000"));
            EXPECT_EQ(e.NativeError(), 1);
        } else if (!ServerLacks(TServerGap::MissingTableErrorText)) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid object name 'nosuchtable'."));
            EXPECT_EQ(e.SqlState(), QStringLiteral("42S02"));
            EXPECT_EQ(e.NativeError(), 208);
        }
    }
    // A failed Open leaves the query inactive.
    EXPECT_FALSE(q.Active());
    // A parameter that cannot take its value names itself and the row.
    q.SetSQL(QStringLiteral("select :n"));
    q.ParamByName(QStringLiteral("n")).SetDataType(ftInteger);
    q.ParamByName(QStringLiteral("n")).SetAsString(QStringLiteral("12x"));
    try {
        q.Open();
        FAIL();
    } catch (const EUniError& e) {
        // Row numbers in parameter errors count from 1.
        EXPECT_EQ(e.Message(), QStringLiteral("Parameter 'n', row 1: '12x' is not a valid integer value"));
    }
}

// Execute on a statement without rows leaves the query inactive; an update that matches nothing
// reports 0 rows, and ExecSQL on the connection returns the count directly.
TEST_P(QueryTest, ServerVersionAndStatementsWithoutRows) {
    EXPECT_TRUE(Conn().ServerVersion().startsWith(Pick("SQLite 3.", "Microsoft SQL Server ")))
        << Conn().ServerVersion().toStdString();
    Exec(QStringLiteral("create table u (id int)"));
    EXPECT_EQ(Conn().ExecSQL(QStringLiteral("insert into u values (1)")), 1);
    TUniQuery q;
    q.SetConnection(&Conn());
    q.SetSQL(QStringLiteral("update u set id = 2 where id = 5"));
    q.Execute();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RowsAffected(), 0);
}

BW_DATABASE_TEST_SUITE(QueryTest);

// Connecting to a missing SQLite file fails and creates no file; ForceCreateDatabase creates it.
// The name holds ';' and '}', and the message must show it unchanged.
TEST(SqliteConnectionTest, MissingFileIsAnErrorUnlessCreationIsAsked) {
    TTempFolder folder;
    const QString file = folder.File(QStringLiteral("odd;name}.db"));
    TUniConnection c;
    c.ProviderName = QStringLiteral("SQLite");
    c.Database = file;
    try {
        c.Connect();
        FAIL();
    } catch (const EUniError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The SQLite database file \"%1\" does not exist.").arg(file));
    }
    EXPECT_FALSE(QFile::exists(file));
    c.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    c.Connect();
    EXPECT_TRUE(c.Connected());
    c.ExecSQL(QStringLiteral("create table t (a int)"));
    c.Disconnect();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(c.Connected());
}

// With TrustDeclaredTypes, a value longer than its column's declared size is an error when read,
// not a shortened value. SQLite itself keeps 'abcdefgh' in a varchar(3) column, so without the
// option the whole value comes back.
TEST(SqliteConnectionTest, TruncationIsReportedNotHidden) {
    TTempFolder folder;
    TUniConnection c;
    c.ProviderName = QStringLiteral("SQLite");
    c.Database = folder.File(QStringLiteral("t.db"));
    c.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    c.SpecificOptions.SetValue(QStringLiteral("TrustDeclaredTypes"), QStringLiteral("True"));
    c.Connect();
    c.ExecSQL(QStringLiteral("create table t (a varchar(3))"));
    c.ExecSQL(QStringLiteral("insert into t values ('abcdefgh')"));
    TUniQuery q;
    q.SetConnection(&c);
    q.SetSQL(QStringLiteral("select a from t"));
    try {
        q.Open();
        FAIL();
    } catch (const EUniError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("A value of column 'a' is longer than"))) << e.Message().toStdString();
    }
    // Without trusting declared sizes the value comes back whole.
    c.Disconnect();
    c.SpecificOptions.SetValue(QStringLiteral("TrustDeclaredTypes"), QStringLiteral("False"));
    c.Connect();
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("abcdefgh"));
}

namespace {
// SQLite behaving like a driver that allows one open result per connection (FreeTDS).
class TOneResultProvider : public TSQLiteUniProvider {
    BW_CLASS(TOneResultProvider)
public:
    explicit TOneResultProvider(TComponent* owner = nullptr) : TSQLiteUniProvider(owner) {}
    // Returning false here is what makes the connection handle this SQLite provider as allowing
    // one open result.
    bool MultipleActiveStatements(const TUniConnection&) const override { return false; }
};
} // namespace

TEST(OneResultDriverTest, AnOpenResultIsReadIntoMemoryBeforeTheNextStatement) {
    // The provider is registered under a name so that ProviderName can select it.
    TRttiUtil::RegisterComponentCreator(QStringLiteral("OneResultDriver"),
                                        [](TComponent* owner) -> TComponent* { return new TOneResultProvider(owner); });
    TTempFolder folder;
    TUniConnection c;
    c.ProviderName = QStringLiteral("OneResultDriver");
    c.Database = folder.File(QStringLiteral("one.db"));
    c.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    c.Connect();
    c.ExecSQL(QStringLiteral("create table o (id int)"));
    for (int i = 1; i <= 10; ++i)
        c.ExecSQL(QStringLiteral("insert into o values (%1)").arg(i));
    TUniQuery reader;
    reader.SetConnection(&c);
    reader.UniDirectional = true;
    reader.SetSQL(QStringLiteral("select id from o order by id"));
    reader.Open();
    reader.Next();
    // After one Next the reader still has an open cursor, with rows 2 to 10 pending.
    EXPECT_TRUE(reader.HasOpenCursor());
    TUniQuery other;
    other.SetConnection(&c);
    other.SetSQL(QStringLiteral("select count(*) from o"));
    // Opening another statement on the same connection first reads the reader's remaining rows
    // into memory, so the reader goes on from row 2 without a cursor.
    other.Open();
    EXPECT_FALSE(reader.HasOpenCursor()); // its rows were read first
    EXPECT_EQ(other.Fields(0)->AsInteger(), 10);
    QStringList rest;
    for (; !reader.Eof(); reader.Next())
        rest << reader.Fields(0)->AsString();
    EXPECT_EQ(rest, QStringList({"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}
