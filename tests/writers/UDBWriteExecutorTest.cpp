// The value rules of the write executors and literals that depend on where a value came from and on
// the destination column's precision: zero dates of typed date columns, the largest real.

#include "writers/CopyTestSupport.h"

#include "common/BwTestEnvironment.h"
#include "writers/USqlWriter.h"

namespace {
struct WriteRulesTest : TCopyTest {
    // Copies `select` into `dest` with load type `load`; returns the refused rows' messages.
    QStringList CopyInto(const QString& dest, const QString& load, const QString& select) {
        auto table = DestStruct(dest, load, QStringLiteral("id"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(select);
        return CopyRows(*reader, *writer).Errors;
    }
};
struct MsSqlWriteRulesTest : WriteRulesTest {};
} // namespace

BW_DATABASE_TEST_SUITE(WriteRulesTest);
BW_MSSQL_TEST_SUITE(MsSqlWriteRulesTest);

// The zero dates "1900-01-01" and "1899-12-31" are placeholders of text exports: read from a text
// column they become NULL in a date column, in every date form ("1899-12-31 00:00:00.000" too); read
// from a typed date or time column they are dates like any other and are copied as they are, through
// parameter arrays, the retry of a failed array with literals, one row at a time and into SQL files.
// Years before 1000 travel too.
TEST_P(WriteRulesTest, ZeroDatesOfDateColumnsAreCopiedAndTextPlaceholdersAreNull) {
    const QString types = Pick("d date, dt2 datetime, sdt datetime, dtm datetime",
                               "d date, dt2 datetime2(3), sdt smalldatetime, dtm datetime");
    ExecSource(QStringLiteral("create table src (id int, %1, txt varchar(30))").arg(types));
    ExecSource(QStringLiteral("insert into src values (1, '1900-01-01', '1900-01-01 00:00:00.000', '1900-01-01', "
                              "'1900-01-01', '1900-01-01')"));
    ExecSource(QStringLiteral("insert into src values (2, '1899-12-31', '1899-12-31 00:00:00.000', '1900-01-01', "
                              "'1899-12-31', '1899-12-31 00:00:00.000')"));
    ExecSource(QStringLiteral("insert into src values (3, '0001-01-01', '0099-12-31 23:59:59.500', null, null, "
                              "'1900-01-01 00:00:00.0000000')"));
    const QString select = QStringLiteral("select id, d, dt2, sdt, dtm, txt from src order by id");
    const QStringList source = SourceRows(select);
    ASSERT_EQ(source.size(), 3);
    const auto expected = [&source] {
        QStringList rows;
        for (const QString& row : source) {
            QStringList values = row.split(QLatin1Char('|'));
            values.last() = QStringLiteral("<null>"); // the text placeholders
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }();
    const QString destSelect = QStringLiteral("select id, d, dt2, sdt, dtm, txtd from %1 order by id");
    for (const QString& load : {QStringLiteral("Append"), QStringLiteral("Upsert")}) {
        SCOPED_TRACE(load.toStdString());
        const QString dest = QStringLiteral("dst_") + load.toLower();
        Exec(QStringLiteral("create table %1 (id int primary key, %2, txtd date)").arg(dest, types));
        EXPECT_EQ(CopyInto(dest, load, select), QStringList());
        EXPECT_EQ(DestRows(destSelect.arg(dest)), expected);
    }

    // A row that the destination refuses breaks the array; the other rows are written with literals.
    Exec(QStringLiteral("create table dst_retry (id int primary key, %1, txtd date, check (id <> 999))").arg(types));
    ExecSource(QStringLiteral("insert into src (id) values (999)"));
    EXPECT_EQ(CopyInto(QStringLiteral("dst_retry"), QStringLiteral("Append"), select).size(), 1);
    EXPECT_EQ(DestRows(destSelect.arg(QStringLiteral("dst_retry"))), expected);

    // The SQL file writes the same values.
    auto table = DestStruct(QStringLiteral("dst_append"), QStringLiteral("Append"));
    TSqlWriter file;
    file.SetTableStruct(table.get());
    file.SetFileName(Folder().File(QStringLiteral("out.sql")));
    auto reader = NewReader(QStringLiteral("select id, d, dt2, sdt, dtm, txt from src where id = 1"));
    EXPECT_EQ(CopyRows(*reader, file).ErrorCount, 0);
    const QString text = QString::fromUtf8(ReadFileBytes(file.ResolvedFileName()));
    EXPECT_TRUE(text.contains(Pick("values (1,'1900-01-01','1900-01-01 00:00:00.000',",
                                   "convert(date,'1900-01-01'),convert(datetime2,'1900-01-01T00:00:00.000')")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",null) ;"))) << text.toStdString();
}

// The largest real, written as the shortest text of the float (3.4028235E+38), is the float itself:
// read as a double it lies just above the largest float, which the column would refuse.
TEST_P(MsSqlWriteRulesTest, LargestRealIsAccepted) {
    ExecSource(QStringLiteral("create table src (id int, r varchar(20))"));
    ExecSource(QStringLiteral("insert into src values (1, '3.4028235E+38'), (2, '-3.4028235E+38'), (3, '0.1'), "
                              "(4, '1.17549435E-38')"));
    const QString select = QStringLiteral("select id, r from src order by id");
    const QStringList expected = {"1|3.4028235e+38", "2|-3.4028235e+38", "3|0.1", "4|1.1754944e-38"};
    for (const QString& load : {QStringLiteral("Append"), QStringLiteral("Upsert")}) {
        SCOPED_TRACE(load.toStdString());
        const QString dest = QStringLiteral("dst_") + load.toLower();
        Exec(QStringLiteral("create table %1 (id int primary key, r real)").arg(dest));
        EXPECT_EQ(CopyInto(dest, load, select), QStringList());
        EXPECT_EQ(DestRows(QStringLiteral("select id, r from %1 order by id").arg(dest)), expected);
    }
    // The retry of a failed array writes the largest real as the float's exact value.
    Exec(QStringLiteral("create table dst_retry (id int primary key, r real, check (id <> 999))"));
    ExecSource(QStringLiteral("insert into src values (999, '1')"));
    EXPECT_EQ(CopyInto(QStringLiteral("dst_retry"), QStringLiteral("Append"), select).size(), 1);
    EXPECT_EQ(DestRows(QStringLiteral("select id, r from dst_retry order by id")), expected);
}
