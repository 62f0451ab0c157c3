// Values as the cursor reads them from each driver: long values whole, sql_variant values that the
// driver reports in a loop, dates and times of every year, REALs with every digit, several result sets.

#include "common/BwDatabaseFixture.h"

#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "db/UUniTypes.h"

namespace {
struct CursorTest : TDatabaseTest {
    // The values of the first column of `sql`, "<null>" for NULL.
    QStringList Column(const QString& sql, int column = 0) {
        TUniQuery q;
        q.SetConnection(&Conn());
        q.UniDirectional = true;
        q.SetSQL(sql);
        q.Open();
        QStringList values;
        for (; !q.Eof(); q.Next())
            values << (q.Fields(column)->IsNull() ? QStringLiteral("<null>") : q.Fields(column)->AsString());
        return values;
    }
};

QString Repeat(const QString& text, qsizetype length) {
    QString r;
    r.reserve(length + text.size());
    while (r.size() < length)
        r += text;
    r.truncate(length);
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.back() = QLatin1Char('z'); // no half of a character at the end
    return r;
}
struct MsSqlCursorTest : CursorTest {};
} // namespace

BW_DATABASE_TEST_SUITE(CursorTest);
BW_MSSQL_TEST_SUITE(MsSqlCursorTest);

// Long values read as a first part and then the whole rest: lengths around the part size (64 KiB of
// UTF-16 units, and of UTF-8 bytes for SQLite's text), characters of every plane across the part
// boundary, binary values, NULL and empty values. SQLite's rows come into bound buffers first: lengths
// around their first size (256 bytes) and the largest (4096), values that fit a buffer only after it
// grew, and values read again beyond it.
TEST_P(CursorTest, LongValuesComeBackWhole) {
    Exec(QStringLiteral("create table l (id int, t %1, b %2)").arg(Pick("text", "nvarchar(max)"), Pick("blob", "varbinary(max)")));
    TUniQuery insert;
    insert.SetConnection(&Conn());
    insert.SetSQL(QStringLiteral("insert into l values (:id, :t, :b)"));
    QStringList texts;
    QList<QByteArray> blobs;
    int id = 0;
    for (const qsizetype length :
         {qsizetype(255), qsizetype(256), qsizetype(257), qsizetype(300), qsizetype(4095), qsizetype(4096),
          qsizetype(4097), qsizetype(1000), qsizetype(32767), qsizetype(32768), qsizetype(32769),
          qsizetype(65535), qsizetype(65536), qsizetype(65537), qsizetype(300001)}) {
        for (const QString& pattern : {QStringLiteral("a"), QStringLiteral("ä😀中"), QStringLiteral("xy😀")}) {
            texts << Repeat(pattern, length);
            QByteArray bytes(length, '\0');
            for (qsizetype i = 0; i < length; ++i)
                bytes[i] = char(i * 7 + id);
            blobs << bytes;
            insert.ParamByName(QStringLiteral("id")).SetAsInteger(++id);
            insert.ParamByName(QStringLiteral("t")).SetDataType(ftWideMemo);
            insert.ParamByName(QStringLiteral("t")).SetAsString(texts.last());
            insert.ParamByName(QStringLiteral("b")).SetAsBytes(blobs.last());
            insert.Execute();
        }
    }
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(++id);
    insert.ParamByName(QStringLiteral("t")).Clear();
    insert.ParamByName(QStringLiteral("b")).Clear();
    insert.Execute();
    insert.ParamByName(QStringLiteral("id")).SetAsInteger(++id);
    insert.ParamByName(QStringLiteral("t")).SetAsString(QString());
    insert.ParamByName(QStringLiteral("b")).SetAsBytes(QByteArray());
    insert.Execute();

    TUniQuery q;
    q.SetConnection(&Conn());
    q.SetSQL(QStringLiteral("select t, b from l order by id"));
    q.Open();
    for (qsizetype i = 0; i < texts.size(); ++i, q.Next()) {
        ASSERT_FALSE(q.Eof());
        EXPECT_TRUE(q.Fields(0)->AsString() == texts.at(i)) << "text " << i << " of " << texts.at(i).size();
        EXPECT_TRUE(q.Fields(1)->AsBytes() == blobs.at(i)) << "bytes " << i;
    }
    EXPECT_TRUE(q.Fields(0)->IsNull());
    EXPECT_TRUE(q.Fields(1)->IsNull());
    q.Next();
    EXPECT_FALSE(q.Fields(0)->IsNull());
    EXPECT_EQ(q.Fields(0)->AsString(), QString());
    EXPECT_EQ(q.Fields(1)->AsBytes(), QByteArray());
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// FreeTDS answers every SQLGetData of a sql_variant value with SQL_SUCCESS_WITH_INFO and the same
// indicator, though the value was handed over whole: the read ends, with the values' texts.
TEST_P(MsSqlCursorTest, SqlVariantValuesAreReadWhole) {
    EXPECT_EQ(Column(QStringLiteral("select cast(cast(12 as int) as sql_variant) union all "
                                    "select cast(N'hello wörld 😀' as sql_variant) union all "
                                    "select cast(cast(1.25 as decimal(10,2)) as sql_variant) union all "
                                    "select cast(null as sql_variant)")),
              (QStringList{"12", "hello wörld 😀", "1.25", "<null>"}));
    const QStringList dates = Column(QStringLiteral("select cast(cast('2020-01-02 03:04:05.123' as datetime) as sql_variant)"));
    ASSERT_EQ(dates.size(), 1);
    EXPECT_TRUE(dates.first().startsWith(QStringLiteral("2020-01-02 03:04:05"))) << dates.first().toStdString();
}

// Dates and times come from the driver's structures: the year 1 is "0001" (FreeTDS's text says "1-01-01"),
// every fraction digit the column's scale has is kept, and offsets too.
TEST_P(MsSqlCursorTest, DatesAndTimesOfEveryYear) {
    struct TCase {
        const char* Type;
        const char* Value;
        const char* Expected;
    };
    const bool micro = ServerLacks(TServerGap::SevenDigitFractions);
    const std::vector<TCase> cases = {
        {"date", "0001-01-01", "0001-01-01"},
        {"date", "0099-12-31", "0099-12-31"},
        {"date", "0999-06-15", "0999-06-15"},
        {"date", "9999-12-31", "9999-12-31"},
        {"datetime2(7)", "0001-01-01 00:00:00", micro ? "0001-01-01 00:00:00.000000" : "0001-01-01 00:00:00.0000000"},
        {"datetime2(3)", "0999-12-31 23:59:59.997", "0999-12-31 23:59:59.997"},
        {"datetime2(0)", "0099-02-28 01:02:03", "0099-02-28 01:02:03"},
        {"datetimeoffset(3)", "0001-01-01 00:00:00.123 -00:30", "0001-01-01 00:00:00.123 -00:30"},
        {"datetimeoffset(3)", "9999-12-30 23:59:59.999 +14:00", "9999-12-30 23:59:59.999 +14:00"},
        {"datetime", "1753-01-01 00:00:00.997", "1753-01-01 00:00:00.997"},
        {"smalldatetime", "2024-01-01 10:11:00", "2024-01-01 10:11:00"},
        {"time(3)", "12:34:56.789", "12:34:56.789"},
        {"time(0)", "23:59:59", "23:59:59"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " " + c.Value);
        const QStringList values = Column(QStringLiteral("select cast('%1' as %2)").arg(QLatin1String(c.Value), QLatin1String(c.Type)));
        EXPECT_EQ(values, QStringList{QString::fromLatin1(c.Expected)});
        TUniQuery q;
        q.SetConnection(&Conn());
        q.SetSQL(QStringLiteral("select cast('%1' as %2)").arg(QLatin1String(c.Value), QLatin1String(c.Type)));
        q.Open();
        const TSQLTimeStamp stamp = q.Fields(0)->AsSQLTimeStamp();
        if (QByteArray(c.Type).startsWith("date")) {
            EXPECT_EQ(stamp.Year, QString::fromLatin1(c.Value).left(4).toInt());
        }
    }
}

// REAL values of SQLite and float values of SQL Server with every digit, written in their shortest
// exact form; columns of other types and expressions keep their values, names and order.
TEST_P(CursorTest, FloatingPointValuesKeepEveryDigit) {
    Exec(QStringLiteral("create table f (id int, x %1, n %2, s varchar(20), b %3)")
             .arg(Pick("real", "float"), Pick("numeric", "decimal(10,2)"), Pick("blob", "varbinary(10)")));
    // (SQL Server's 0.1 is a decimal: the sum of two floats is written as such.)
    Exec(QStringLiteral("insert into f values (1, %1, 1.5, 'a', %2)")
             .arg(Pick("0.1 + 0.2", "cast(0.1 as float) + cast(0.2 as float)"), Pick("x'00ff'", "0x00FF")));
    Exec(QStringLiteral("insert into f values (2, 1e6, 2, '0.1', null)"));
    Exec(QStringLiteral("insert into f values (3, 1.0 / 3, null, null, null)"));
    Exec(QStringLiteral("insert into f values (4, -2.5e-300, 3, 'x', null)"));
    Exec(QStringLiteral("insert into f values (5, 9007199254740993, 4, 'y', null)"));
    Exec(QStringLiteral("insert into f values (6, 1e300, 5, 'z', null)"));
    EXPECT_EQ(Column(QStringLiteral("select x from f order by id")),
              (QStringList{"0.30000000000000004", "1000000", "0.3333333333333333", "-2.5e-300", "9007199254740992",
                           "1e+300"}));
    // Several columns, a repeated name, a parameter and a trailing line comment.
    TUniQuery q;
    q.SetConnection(&Conn());
    q.SetSQL(QStringLiteral("select f.id, f.x, f.x * 2 as x, s, b, n from f where id < :limit order by id desc -- newest first"));
    q.ParamByName(QStringLiteral("limit")).SetAsInteger(3);
    q.Open();
    ASSERT_EQ(q.FieldCount(), 6);
    EXPECT_EQ(q.Fields(1)->FieldName(), QStringLiteral("x"));
    EXPECT_EQ(q.Fields(2)->FieldName(), QStringLiteral("x"));
    EXPECT_EQ(FieldTypeName(q.Fields(1)->DataType()), FieldTypeName(ftFloat));
    QStringList rows;
    for (; !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields(i)->IsNull() ? QStringLiteral("<null>") : q.Fields(i)->AsString());
        rows << values.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{IsSqlite() ? "2|1000000|2000000|0.1|<null>|2" : "2|1000000|2000000|0.1|<null>|2.00",
                                 IsSqlite() ? "1|0.30000000000000004|0.6000000000000001|a|00FF|1.5"
                                            : "1|0.30000000000000004|0.6000000000000001|a|00FF|1.50"}));
}

// The ends of the range of doubles come back with every bit, and texts that look like the form in
// which a driver hands a value over stay the texts they are.
TEST_P(CursorTest, TheEndsOfTheDoubleRangeKeepEveryBit) {
    Exec(QStringLiteral("create table e (id int, x %1, s varchar(20))").arg(Pick("real", "float")));
    const QString marker = Pick("char(1)||", "char(1)+");
    const struct {
        const char* Literal;
        const char* Text;
        bool SqliteOnly;
    } cases[] = {
        {"1.7976931348623157e308", "1.7976931348623157e+308", false},
        {"-1.7976931348623157e308", "-1.7976931348623157e+308", false},
        {"1.7976931348623155e308", "1.7976931348623155e+308", false},
        {"2.2250738585072014e-308", "2.2250738585072014e-308", false},
        {"-2.2250738585072024e-308", "-2.2250738585072024e-308", false},
        {"0", "0", false},
        {"9007199254740993", "9007199254740992", false},
        {"123456789.12345679e0", "123456789.12345679", false},
        // SQL Server's float has no subnormal numbers.
        {"4.9406564584124654e-324", "5e-324", true},
        {"2.225073858507201e-308", "2.225073858507201e-308", true},
    };
    QStringList expected;
    int id = 0;
    for (const auto& c : cases) {
        if (c.SqliteOnly && !IsSqlite())
            continue;
        ++id;
        Exec(QStringLiteral("insert into e values (%1, %2, %3'%1p3')").arg(id).arg(QLatin1String(c.Literal), marker));
        expected << QString::fromLatin1(c.Text);
    }
    EXPECT_EQ(Column(QStringLiteral("select x from e order by id")), expected);
    const QStringList texts = Column(QStringLiteral("select s from e order by id"));
    ASSERT_EQ(texts.size(), expected.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], QChar(1) + QString::number(i + 1) + QStringLiteral("p3"));
    // A REAL column holding a text and an integer (SQLite keeps what it was given when it is no number).
    if (IsSqlite()) {
        Exec(QStringLiteral("insert into e values (99, 'abc', char(1, 1))"));
        EXPECT_EQ(Column(QStringLiteral("select x, s from e where id = 99")), QStringList{"abc"});
        EXPECT_EQ(Column(QStringLiteral("select x, s from e where id = 99"), 1), QStringList{QString(2, QChar(1))});
    }
}

// The text forms of floating-point numbers: the fewest digits that read back as the same number,
// without an exponent from 1e-4 up to 1e16.
TEST(FloatTextTest, ShortestExactTexts) {
    const std::vector<std::pair<double, const char*>> doubles = {
        {0.1, "0.1"},          {0.1 + 0.2, "0.30000000000000004"}, {1e6, "1000000"},
        {-0.0, "-0"},          {1e15, "1000000000000000"},         {1e16, "1e+16"},
        {0.0001, "0.0001"},    {0.00001, "1e-05"},                 {123.456, "123.456"},
        {-2.5e-300, "-2.5e-300"}, {5e-324, "5e-324"},              {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& [value, text] : doubles)
        EXPECT_EQ(DoubleToText(value), QString::fromLatin1(text)) << text;
    EXPECT_EQ(SingleToText(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(SingleToText(3.4028235e38f), QStringLiteral("3.4028235e+38"));

    // Single-precision text reads as the nearest float, also where the text read as a double lies just
    // beyond the largest float.
    float single = 0;
    EXPECT_TRUE(ReadSingle(QStringLiteral("3.4028235E+38"), single));
    EXPECT_EQ(single, 3.4028234663852886e38f);
    EXPECT_TRUE(ReadSingle(QStringLiteral("-3.4028235e38"), single));
    EXPECT_EQ(single, -3.4028234663852886e38f);
    EXPECT_TRUE(ReadSingle(QStringLiteral(" +0.1 "), single));
    EXPECT_EQ(single, 0.1f);
    EXPECT_FALSE(ReadSingle(QStringLiteral("3.5e38"), single));
    EXPECT_FALSE(ReadSingle(QStringLiteral("1,5"), single));
    EXPECT_FALSE(ReadSingle(QString(), single));
}

// A statement with several result sets: the rows of the first are read, and the others are counted
// once the first is read to its end.
TEST_P(MsSqlCursorTest, FurtherResultSetsAreCounted) {
    Exec(QStringLiteral("create procedure two_sets as begin select 1 as a; select 2 as b; select 3 as c; end"));
    TUniQuery q;
    q.SetConnection(&Conn());
    q.UniDirectional = true;
    q.SetSQL(QStringLiteral("exec two_sets"));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("1"));
    EXPECT_EQ(q.FurtherResultSets(), 0);
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FurtherResultSets(), 2);
    // The connection is free for the next statement.
    EXPECT_EQ(Column(QStringLiteral("select 5")), QStringList{"5"});
}
