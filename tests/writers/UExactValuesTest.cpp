/*
 * Checks that values of every common column type reach the destination exactly as the source holds
 * them, on SQLite or SQL Server, by whichever write path the writer takes. The fixture builds the
 * source table "src" from `Columns` and fills it with the rows of `Values` through typed
 * parameters. The test then copies those rows into same-shaped tables by Replace and Upsert, by
 * each batch road, and by the retry after a failed array. Every pass compares the '|'-joined row
 * texts field by field. `Columns`, `CreateSql` and `ColumnList` must all walk the same vector,
 * because column order ties the create statement, the select lists and the placeholders together.
 */
#include "writers/CopyTestSupport.h"

#include "db/UUniParams.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

namespace {
// One column of the test table: its name, its type text for each database, and the parameter type
// used when the source row is inserted.
struct TTypedColumn {
    QString Name;
    QString SqliteType;
    QString MsSqlType;
    TFieldType ParamType;
};

// A column of every common type, NULLs in each, extreme values, copied into a table of the same types
// by every write path and compared value by value with the source.
struct ExactValuesTest : TCopyTest {
    // The base list is created on both databases; SQL Server adds further types that SQLite lacks.
    // The order of this vector fixes the column order in every statement built from it.
    std::vector<TTypedColumn> Columns() const {
        std::vector<TTypedColumn> columns = {
            {"id", "integer primary key", "int primary key", ftInteger},
            {"i", "integer", "int", ftInteger},
            {"big", "bigint", "bigint", ftLargeint},
            {"dec", "decimal(38,10)", "decimal(38,10)", ftFMTBcd},
            {"m", "money", "money", ftFMTBcd},
            {"f", "double", "float", ftFloat},
            {"b", "bit", "bit", ftBoolean},
            {"d", "date", "date", ftDate},
            {"t", "time", "time(7)", ftTime},
            {"dt", "datetime", "datetime2(7)", ftTimeStamp},
            {"txt", "varchar(60)", "varchar(60)", ftWideString},
            {"ntxt", "nvarchar(60)", "nvarchar(60)", ftWideString},
            {"longtext", "text", "nvarchar(max)", ftWideMemo},
            {"bin", "varbinary(20)", "varbinary(20)", ftVarBytes},
        };
        // The extra entries carry an empty SQLite type, so they are only ever added here, on SQL
        // Server.
        if (!IsSqlite()) {
            const std::vector<TTypedColumn> more = {
                {"ti", "", "tinyint", ftWord},
                {"si", "", "smallint", ftSmallint},
                {"r", "", "real", ftFloat},
                {"dtm", "", "datetime", ftDateTime},
                {"dto", "", "datetimeoffset(7)", ftTimeStampOffset},
                {"c", "", "char(10)", ftFixedChar},
                {"g", "", "uniqueidentifier", ftGuid},
                {"vbmax", "", "varbinary(max)", ftBlob},
            };
            // The datetimeoffset column is left out when the server cannot take text into it, so
            // none of the statements names it there.
            for (const TTypedColumn& c : more)
                if (!(c.Name == QStringLiteral("dto") && ServerLacks(TServerGap::TextIntoDatetimeOffset)))
                    columns.push_back(c);
        }
        return columns;
    }

    // The rows by column name; a missing name is NULL.
    QList<QMap<QString, QString>> Values() const {
        // The text grows piece by piece past 100000 UTF-16 units and is then cut back to exactly
        // 100000.
        QString longText;
        for (int i = 0; longText.size() < 100000; ++i)
            longText += QStringLiteral("%1 äö€😀 ").arg(i);
        longText.truncate(100000);
        // An emoji takes two UTF-16 units. If the cut falls between them, the last unit is a lone
        // high surrogate, and it is dropped so the text stays valid.
        if (longText.at(longText.size() - 1).isHighSurrogate())
            longText.chop(1);
        // Row 1 holds the minimum or extreme values, row 2 only its key, and row 3 the opposite
        // extremes and empty texts. Names such as "ti" also appear on SQLite, but `MakeSource`
        // reads only the names that `Columns` returns, so there they are ignored.
        QList<QMap<QString, QString>> rows;
        // Exact numbers within what SQLite keeps (15 significant digits) there, every digit on SQL Server.
        rows << QMap<QString, QString>{
            {"id", "1"},
            {"i", "-2147483648"},
            {"big", "-9223372036854775808"},
            {"dec", IsSqlite() ? "-12345.6789012345" : "-9999999999999999999999999999.9999999999"},
            {"m", IsSqlite() ? "1234567.8901" : "-922337203685477.5808"},
            {"f", IsSqlite() ? "0.1" : "-1.7976931348623157e+308"},
            {"b", "1"},
            {"d", "0001-01-01"},
            {"t", "23:59:59.9999999"},
            // The test server rounds the seventh digit away, into the year 10000.
            {"dt", !IsSqlite() && ServerLacks(TServerGap::SevenDigitFractions) ? "9999-12-31 23:59:59.999999"
                                                                                : "9999-12-31 23:59:59.9999999"},
            {"txt", "O'Brien, \"q\"\r\nnext line; :p_txt_0 --"},
            {"ntxt", "äö€😀𝄞中"},
            {"longtext", longText},
            {"bin", "00FF0010"},
            {"ti", "255"},
            {"si", "-32768"},
            {"r", "3.4028233e+38"},
            {"dtm", "1753-01-01 00:00:00.003"},
            {"dto", "2024-01-02 03:04:05.1234567 -14:00"},
            {"c", "abc"},
            {"g", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
            {"vbmax", QString(20000, QLatin1Char('0')) + QStringLiteral("FF")},
        };
        // Every column but id is NULL in this row; the test checks this later through its "<null>"
        // fields.
        rows << QMap<QString, QString>{{"id", "2"}};
        rows << QMap<QString, QString>{
            {"id", "3"},
            {"i", "2147483647"},
            {"big", "9223372036854775807"},
            {"dec", "0.0000000001"},
            {"m", "-0.01"},
            {"f", IsSqlite() ? "-2.5e-300" : "5e-324"},
            {"b", "0"},
            {"d", "2024-02-29"},
            {"t", "00:00:00"},
            {"dt", "2024-02-29 10:30:00.0500000"},
            {"txt", ""},
            {"ntxt", ""},
            {"longtext", ""},
            {"bin", ""},
            {"ti", "0"},
            {"si", "32767"},
            {"r", "-1.1754944e-38"},
            {"dtm", "9999-12-31 23:59:59.997"},
            {"dto", "0001-01-01 00:00:00.0000000 +14:00"},
            {"c", ""},
            {"g", "00000000-0000-0000-0000-000000000000"},
            {"vbmax", ""},
        };
        return rows;
    }

    // `extra` goes inside the parentheses after the last column. For example, ", check (id <>
    // 999)" yields "create table dest2 (id int primary key, ..., check (id <> 999))".
    QString CreateSql(const QString& table, const QString& extra = QString()) const {
        QStringList parts;
        for (const TTypedColumn& c : Columns())
            parts << c.Name + QLatin1Char(' ') + (IsSqlite() ? c.SqliteType : c.MsSqlType);
        return QStringLiteral("create table ") + table + QStringLiteral(" (") +
               parts.join(QStringLiteral(", ")) + extra + QStringLiteral(")");
    }

    // The names are joined by ", ". `noLob` later removes ", vbmax" and ", bin" by text, so this
    // separator must stay as it is.
    QString ColumnList() const {
        QStringList names;
        for (const TTypedColumn& c : Columns())
            names << c.Name;
        return names.join(QStringLiteral(", "));
    }

    // The source table "src" with the rows of `Values`, inserted through parameters.
    void MakeSource(const QList<QMap<QString, QString>>& rows) {
        ExecSource(CreateSql(QStringLiteral("src")));
        const std::vector<TTypedColumn> columns = Columns();
        QStringList markers;
        for (const TTypedColumn& c : columns)
            markers << QLatin1Char(':') + c.Name;
        // The query runs on the source connection, the same one `ExecSource` used to create "src".
        TUniQuery q;
        q.SetConnection(&Source());
        for (const auto& row : rows) {
            // The statement text is set again for each row, and then every parameter is given its
            // type and value.
            q.SetSQL(QStringLiteral("insert into src (") + ColumnList() + QStringLiteral(") values (") +
                     markers.join(QLatin1Char(',')) + QStringLiteral(")"));
            for (size_t i = 0; i < columns.size(); ++i) {
                TUniParam& p = q.ParamByName(columns[i].Name);
                p.SetDataType(columns[i].ParamType);
                // A column missing from the row map is cleared, so it is inserted as NULL.
                if (row.contains(columns[i].Name))
                    p.SetAsString(row.value(columns[i].Name));
                else
                    p.Clear();
            }
            q.Execute();
        }
    }

    // Builds a destination description keyed by "id" for `loadType` and copies `select` into it. A
    // failure reports the load type and at most 3000 characters of the joined errors.
    void Copy(const QString& dest, const QString& loadType, const QString& select) {
        auto table = DestStruct(dest, loadType, QStringLiteral("id"));
        auto writer = NewWriter(table.get());
        auto reader = NewReader(select);
        const TCopyResult result = CopyRows(*reader, *writer);
        EXPECT_EQ(result.ErrorCount, 0) << loadType.toStdString() << ": "
                                        << result.Errors.join(QLatin1Char('\n')).left(3000).toStdString();
    }
};
} // namespace

TEST_P(ExactValuesTest, EveryValueArrivesExactly) {
    const auto rows = Values();
    MakeSource(rows);
    // Ordering by id lets source and destination rows be compared by position.
    const QString select = QStringLiteral("select ") + ColumnList() + QStringLiteral(" from src order by id");
    const QStringList source = SourceRows(select);
    ASSERT_EQ(source.size(), 3);
    // The source holds what was put in (the texts the reader delivers are compared below).
    EXPECT_TRUE(source.at(1).startsWith(QStringLiteral("2|<null>|<null>")));

    Exec(CreateSql(QStringLiteral("dest")));
    const QString destSelect =
        QStringLiteral("select ") + ColumnList() + QStringLiteral(" from dest order by id");
    // The same destination is used for both load types. Deleting its rows before Upsert lets
    // Upsert start from an empty table, just as Replace did.
    for (const QString& load : {QStringLiteral("Replace"), QStringLiteral("Upsert")}) {
        if (load == QStringLiteral("Upsert"))
            Exec(QStringLiteral("delete from dest"));
        Copy(QStringLiteral("dest"), load, select);
        const QStringList copied = DestRows(destSelect);
        ASSERT_EQ(copied.size(), source.size()) << load.toStdString();
        // No test value contains '|', so splitting a row text yields one field per column.
        for (qsizetype r = 0; r < source.size(); ++r) {
            const QStringList a = source.at(r).split(QLatin1Char('|'));
            const QStringList b = copied.at(r).split(QLatin1Char('|'));
            ASSERT_EQ(a.size(), b.size());
            for (qsizetype c = 0; c < a.size(); ++c)
                EXPECT_EQ(b.at(c), a.at(c)) << load.toStdString() << " row " << r << " column " << c;
        }
    }

    // SQL Server writes tables with binary columns row by row, never in batches: they are left out of
    // the batch parts there.
    const QString noLob = IsSqlite() ? ColumnList()
                                     : QString(ColumnList())
                                           .replace(QStringLiteral(", vbmax"), QString())
                                           .replace(QStringLiteral(", bin"), QString());
    // On SQL Server the destination loses the same two binary columns that `noLob` removes from
    // the select, so the column lists match.
    const auto dropLobs = [this](const QString& table) {
        if (!IsSqlite()) {
            Exec(QStringLiteral("alter table ") + table + QStringLiteral(" drop column vbmax"));
            Exec(QStringLiteral("alter table ") + table + QStringLiteral(" drop column bin"));
        }
    };
    // Checks row count first, then each field, and labels failures with the road or step name.
    const auto compareRows = [](const QStringList& expected, const QStringList& copied, const char* what) {
        ASSERT_EQ(copied.size(), expected.size()) << what;
        for (qsizetype r = 0; r < expected.size(); ++r) {
            const QStringList a = expected.at(r).split(QLatin1Char('|'));
            const QStringList b = copied.at(r).split(QLatin1Char('|'));
            ASSERT_EQ(a.size(), b.size());
            for (qsizetype c = 0; c < a.size(); ++c)
                EXPECT_EQ(b.at(c), a.at(c)) << what << " row " << r << " column " << c;
        }
    };

    // Every road of a batch keeps every value: statements of all rows, and of one row each (the second
    // row's statement then has no value in any column but the key). A fourth row brings floats without
    // an exponent beside those with one.
    {
        // Row 4 fills only a few columns; SQLite has no "r" column, so its insert names one column
        // fewer. The row is deleted again after the roads, so the retry step below sees only rows
        // 1 to 3.
        ExecSource(IsSqlite() ? QStringLiteral("insert into src (id, i, f, big) values (4, 7, 0.1, 5)")
                              : QStringLiteral("insert into src (id, i, f, r, big) values (4, 7, 0.1, 0.5, 5)"));
        using TRoad = TDBHelper::TBatchInsertRoad;
        const QString noLobSelect = QStringLiteral("select ") + noLob + QStringLiteral(" from src order by id");
        const QStringList expected = SourceRows(noLobSelect);
        // Each entry gives a road, the rows per statement and a label. With four source rows, 4
        // puts all of them in one statement, while 1 gives four statements of one row each.
        const std::tuple<TRoad, int, const char*> roads[] = {{TRoad::ParameterArray, 1000, "parameter array"},
                                                             {TRoad::PreparedRows, 4, "prepared rows"},
                                                             {TRoad::LiteralRows, 4, "literal rows"},
                                                             {TRoad::LiteralRows, 1, "literal rows, one a statement"}};
        for (const auto& [road, statementRows, name] : roads) {
            // The table is dropped and recreated for each road, so each road writes into an empty
            // table.
            Exec(QStringLiteral("drop table if exists dest3"));
            Exec(CreateSql(QStringLiteral("dest3")));
            dropLobs(QStringLiteral("dest3"));
            auto table = DestStruct(QStringLiteral("dest3"), QStringLiteral("Append"));
            auto writer = NewWriter(table.get());
            auto reader = NewReader(noLobSelect);
            EXPECT_EQ(WriteRowsByRoad(*writer, *reader, road, 1000, statementRows), QStringList()) << name;
            compareRows(expected, DestRows(QStringLiteral("select ") + noLob + QStringLiteral(" from dest3 order by id")),
                        name);
        }
        ExecSource(QStringLiteral("delete from src where id = 4"));
    }

    // The retry of a failed array writes inline literals: they too keep every value. The row with id 999
    // breaks the array; the others are written by the retry.
    Exec(CreateSql(QStringLiteral("dest2"), QStringLiteral(", check (id <> 999)")));
    // The all-NULL row becomes id 999. In id order the rows are then 1, 3, 999, so the rejected
    // row is the third, which matches "index:  3" below.
    ExecSource(QStringLiteral("update src set id = 999 where id = 2"));
    dropLobs(QStringLiteral("dest2"));
    auto table = DestStruct(QStringLiteral("dest2"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    auto reader = NewReader(QStringLiteral("select ") + noLob + QStringLiteral(" from src order by id"));
    // Log lines are collected only between adding and removing the appender, so they cover just
    // this copy.
    TMemoryLogAppender log;
    TLog::Global().AddAppender(&log);
    const TCopyResult result = CopyRows(*reader, *writer);
    TLog::Global().RemoveAppender(&log);
    EXPECT_EQ(writer->WriteMode, QStringLiteral("batch_operate"));
    EXPECT_EQ(result.ErrorCount, 1);
    // Only on failure: the log lines holding "At: " are split at CRLF, and each part is cut to 200
    // characters.
    EXPECT_EQ(result.Errors, QStringList{QStringLiteral("Write error at index:  3")}) << [&log] {
        QString t;
        for (const QString& line : log.Lines)
            if (line.contains(QStringLiteral("At: ")))
                for (const QString& part : line.split(QStringLiteral("\r\n")))
                    t += part.left(200) + QLatin1Char('\n');
        return t.toStdString();
    }();
    const QStringList retried =
        DestRows(QStringLiteral("select ") + noLob + QStringLiteral(" from dest2 order by id"));
    const QStringList expected = SourceRows(QStringLiteral("select ") + noLob +
                                            QStringLiteral(" from src where id <> 999 order by id"));
    // Rows 1 and 3 must arrive through the retry, and the rejected row must not.
    ASSERT_EQ(retried.size(), 2);
    compareRows(expected, retried, "retry");
}

BW_DATABASE_TEST_SUITE(ExactValuesTest);
