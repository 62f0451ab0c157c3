/*
 * Drives TSqlWriter end to end over a small SQL Server table and compares the script it writes
 * byte for byte. The fixture builds a four-column "Orders" table; Save follows the writer's call
 * order: table, encoding and file name, then BeforeWork, then per row BeginRecord, SetValue or
 * SetNull for each column and Write, then AfterWork, and reads back the resolved file. The tests
 * cover the statements of each load type, encodings, per-row refusals, backup and placeholder file
 * names, errors raised before any file exists, column types taken from a source, and date
 * spellings.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "platform/URegionalSettings.h"
#include "table/UTableStruct.h"
#include "writers/USqlWriter.h"

#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <optional>

namespace {
using TValues = std::vector<std::optional<QString>>;

// Folder and Table are shared by Save and the test bodies, so a load type or update key set by one
// step stays for the next within the same test.
struct SqlWriterTest : ::testing::Test {
    TTempFolder Folder;
    TTableStruct Table;

    // Each column gets a name, a field type and a database type text; the type text is what
    // appears later inside convert(...), and the update key "id" is column 0.
    SqlWriterTest() {
        Table.SetDBType(QStringLiteral("MsSql"));
        Table.SchemaName = QStringLiteral("dbo");
        Table.TableName = QStringLiteral("Orders");
        Table.UpdateKey = QStringLiteral("id");
        const struct {
            const char* Name;
            TFieldType Type;
            const char* Text;
        } columns[] = {{"id", ftInteger, "int"},
                       {"name", ftWideString, "nvarchar(20)"},
                       {"price", ftFMTBcd, "decimal(10,2)"},
                       {"day", ftDate, "date"}};
        // The order of FieldNames fixes the column index that SetValue and SetNull take.
        for (const auto& c : columns) {
            Table.FieldNames << QString::fromLatin1(c.Name);
            Table.AddFieldDataType(QString::fromLatin1(c.Name), c.Type);
            Table.FieldDBTypes.SetValue(QString::fromLatin1(c.Name), QString::fromLatin1(c.Text));
        }
    }

    // Writes `rows` with load type `load` and encoding `encoding` into `name`; returns the file's bytes.
    QByteArray Save(const QString& load, const QString& encoding, const QList<TValues>& rows,
                    const QString& name = QStringLiteral("out.sql")) {
        // The load type lives on the table, not the writer, so each Save leaves it set for later
        // direct uses of Table.
        Table.LoadType = load;
        TSqlWriter writer;
        writer.SetTableStruct(&Table);
        writer.Encoding = encoding;
        writer.SetFileName(Folder.File(name));
        writer.BeforeWork();
        for (const TValues& row : rows) {
            writer.BeginRecord();
            // std::nullopt goes through SetNull, which is not the same as the text "null": in Rows
            // the third name "null" is written as the literal 'null'.
            for (size_t i = 0; i < row.size(); ++i) {
                if (row[i])
                    writer.SetValue(int(i), *row[i]);
                else
                    writer.SetNull(int(i));
            }
            writer.Write();
        }
        writer.AfterWork();
        // The resolved name is read back because the requested name may hold date placeholders.
        return ReadFileBytes(writer.ResolvedFileName());
    }

    // Row one has a quote to double, row two has two real nulls and the zero date 1900-01-01, and
    // row three has the text "null" plus a null date.
    static QList<TValues> Rows() {
        return {TValues{QStringLiteral("1"), QStringLiteral("O'Brien"), QStringLiteral("1.50"),
                        QStringLiteral("2024-01-02")},
                TValues{QStringLiteral("2"), std::nullopt, std::nullopt, QStringLiteral("1900-01-01")},
                TValues{QStringLiteral("3"), QStringLiteral("null"), QStringLiteral("-0.25"), std::nullopt}};
    }
};
} // namespace

// The statements of each load type, byte for byte.
TEST_F(SqlWriterTest, StatementsOfEachLoadType) {
    // The int key is wrapped in convert unquoted, the decimal goes in as a quoted string, and
    // O'Brien becomes 'O''Brien'. The zero date of row two becomes plain null, as do null name and
    // date columns, while a null decimal keeps its convert wrapper.
    const QString insert =
        QStringLiteral("insert into [dbo].[Orders] ([id],[name],[price],[day]) \r\n  values ");
    const QString append =
        insert +
        QStringLiteral(
            "(convert(int,1),'O''Brien',convert(decimal(10,2),'1.50'),convert(date,'2024-01-02')) ;\r\n") +
        insert + QStringLiteral("(convert(int,2),null,convert(decimal(10,2),null),null) ;\r\n") + insert +
        QStringLiteral("(convert(int,3),'null',convert(decimal(10,2),'-0.25'),null) ;\r\n");
    EXPECT_EQ(QString::fromLatin1(Save(QStringLiteral("Append"), QStringLiteral("ANSI"), Rows())), append);
    // Replace is the same inserts preceded by one delete of the whole table.
    EXPECT_EQ(QString::fromLatin1(Save(QStringLiteral("Replace"), QStringLiteral("ANSI"), Rows())),
              QStringLiteral("delete from [dbo].[Orders];\r\n") + append);
    // Update takes the first row only: the key leaves the set list and moves into a where clause
    // that also matches a row whose key is null.
    EXPECT_EQ(
        QString::fromLatin1(Save(QStringLiteral("Update"), QStringLiteral("ANSI"), Rows().mid(0, 1))),
        QStringLiteral("update [dbo].[Orders] set [name]='O''Brien',[price]=convert(decimal(10,2),'1.50'),"
                       "[day]=convert(date,'2024-01-02')\r\nwhere ([id]=convert(int,1) or ([id] is null and "
                       "convert(int,1) is null)) ;\r\n"));
    // Upsert on row two tests for the key with "if not exists", then inserts or updates. Its
    // insert sits on one tab-indented line, unlike the two-line form of Append.
    EXPECT_EQ(
        QString::fromLatin1(Save(QStringLiteral("Upsert"), QStringLiteral("ANSI"), Rows().mid(1, 1))),
        QStringLiteral(
            "if not exists (select 1 from [dbo].[Orders] where ([id]=convert(int,2) or ([id] is null and "
            "convert(int,2) is null)))\r\n"
            "\tinsert into [dbo].[Orders] ([id],[name],[price],[day]) values (convert(int,2),null,"
            "convert(decimal(10,2),null),null)\r\nelse\r\n\tupdate [dbo].[Orders] set "
            "[name]=null,[price]=convert(decimal(10,2),null),[day]=null where ([id]=convert(int,2) or ([id] "
            "is null and convert(int,2) is null));\r\n"));
}

// Each encoding: its byte order mark and its bytes; ANSI is Windows-1252.
TEST_F(SqlWriterTest, Encodings) {
    // The name holds non-ASCII characters, so its literal gets the N prefix; 'O''Brien' above had
    // none.
    const QList<TValues> rows = {
        TValues{QStringLiteral("1"), QStringLiteral("Zoë €"), QStringLiteral("2"), std::nullopt}};
    const QString text = QStringLiteral("insert into [dbo].[Orders] ([id],[name],[price],[day]) \r\n  values "
                                        "(convert(int,1),N'Zoë €',convert(decimal(10,2),'2'),null) ;\r\n");
    // Encoded without a byte order mark: "Unicode" expects FF FE in front of these bytes, and
    // "UTF-16" expects them bare.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray utf16Bytes = utf16.encode(text);
    const struct {
        const char* Encoding;
        QByteArray Expected;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 + BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"Unicode", QByteArray("\xFF\xFE") + utf16Bytes},
        {"UTF-16", utf16Bytes},
        {"ANSI", QString(text).replace(QChar(0x20AC), QChar(0x80)).toLatin1()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Save(QStringLiteral("Append"), QString::fromLatin1(c.Encoding), rows), c.Expected)
            << c.Encoding;
    EXPECT_TRUE(Save(QStringLiteral("Append"), QStringLiteral("ANSI"), rows).contains("Zo\xEB \x80"));
}

// A row that ANSI cannot hold is refused as a write error of that row; the other rows are written.
TEST_F(SqlWriterTest, AnsiRefusesCharactersItCannotHold) {
    // Driven by hand rather than through Save so that the exception of one row can be caught and
    // the loop can go on.
    Table.LoadType = QStringLiteral("Append");
    TSqlWriter writer;
    writer.SetTableStruct(&Table);
    writer.Encoding = QStringLiteral("ANSI");
    writer.SetFileName(Folder.File(QStringLiteral("ansi.sql")));
    writer.BeforeWork();
    // The emoji of row one is outside Windows-1252, so Write throws EConvertError for that row
    // only. The check for "convert(int,1)" shows that a refused row leaves no partial statement in
    // the file.
    const QStringList names = {QStringLiteral("smile 😀"), QStringLiteral("plain")};
    int refused = 0;
    for (int r = 0; r < names.size(); ++r) {
        writer.BeginRecord();
        writer.SetValue(0, QString::number(r + 1));
        writer.SetValue(1, names.at(r));
        writer.SetNull(2);
        writer.SetNull(3);
        try {
            writer.Write();
        } catch (const EConvertError&) {
            ++refused;
        }
    }
    writer.AfterWork();
    EXPECT_EQ(refused, 1);
    const QByteArray bytes = ReadFileBytes(Folder.File(QStringLiteral("ansi.sql")));
    EXPECT_FALSE(bytes.contains("convert(int,1)"));
    EXPECT_TRUE(bytes.contains("convert(int,2),'plain'"));
}

TEST_F(SqlWriterTest, BackupPlaceholdersAndRefusals) {
    // A second Save to the same name keeps the earlier file as out.sql.bak, and the new rows go to
    // out.sql.
    Save(QStringLiteral("Append"), QStringLiteral("UTF-8"), Rows().mid(0, 1));
    Save(QStringLiteral("Append"), QStringLiteral("UTF-8"), Rows().mid(1, 1));
    EXPECT_TRUE(ReadFileBytes(Folder.File(QStringLiteral("out.sql.bak"))).contains("convert(int,1)"));
    EXPECT_TRUE(ReadFileBytes(Folder.File(QStringLiteral("out.sql"))).contains("convert(int,2)"));

    const QDate today = QDate::currentDate();
    // #yyyy# becomes the four-digit year and #mm# the month padded to two digits, so month 3 gives
    // "03"; the "sub" folder does not have to exist beforehand.
    Save(QStringLiteral("Append"), QStringLiteral("UTF-8"), Rows(),
         QStringLiteral("sub/orders_#yyyy##mm#.sql"));
    const QString expected = Folder.File(
        QStringLiteral("sub/orders_%1%2.sql").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(QFile::exists(expected));

    // An update key that names no column: the file is not touched.
    Table.UpdateKey = QStringLiteral("nope");
    // An update key that names no column throws Exception before the file is created.
    EXPECT_THROW(Save(QStringLiteral("Update"), QStringLiteral("UTF-8"), Rows(), QStringLiteral("never.sql")),
                 Exception);
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("never.sql"))));

    // A value the column cannot take is a set-value error of the row.
    Table.LoadType = QStringLiteral("Append");
    TSqlWriter writer;
    writer.SetTableStruct(&Table);
    writer.SetFileName(Folder.File(QStringLiteral("bad.sql")));
    writer.BeforeWork();
    writer.BeginRecord();
    // A non-number for the int column is refused by SetValue itself, before Write; AfterWork still
    // runs without that record being written.
    EXPECT_THROW(writer.SetValue(0, QStringLiteral("1; drop table x")), EConvertError);
    writer.AfterWork();
    EXPECT_EQ(writer.GetDestDescription(),
              QStringLiteral("To File: ") + Folder.File(QStringLiteral("bad.sql")));
    EXPECT_TRUE(writer.NeedInitBySourceTableStruct());
    EXPECT_TRUE(writer.NeedReadSourceSample());
    EXPECT_FALSE(writer.IsBatchMode());
}

// Without column types (a destination known only by its names), date and number columns come from the
// source's description and sample.
TEST_F(SqlWriterTest, UntypedDestinationTakesTheSourceColumns) {
    // The destination has names but no types; the Sqlite type gives double-quoted names and no
    // schema prefix in the expected output.
    TTableStruct dest;
    dest.SetDBType(QStringLiteral("Sqlite"));
    dest.TableName = QStringLiteral("t");
    dest.LoadType = QStringLiteral("Append");
    dest.FieldNames = {QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("s")};
    TTableStruct source;
    source.FieldNames = dest.FieldNames;
    source.AddFieldDataType(QStringLiteral("n"), ftInteger);
    source.AddFieldDataType(QStringLiteral("d"), ftWideString);
    source.AddFieldDataType(QStringLiteral("s"), ftWideString);
    TSqlWriter writer;
    writer.SetTableStruct(&dest);
    // After InitBySourceTableStruct, only "n" is a number column, the one the source types as
    // ftInteger; "d" and "s" are wide strings there.
    writer.InitBySourceTableStruct(&source);
    EXPECT_EQ(writer.Creator()->NumberFieldNames, QStringList{QStringLiteral("n")});
    // From this sample, "d" ends up written as a date: the value "16/01/2020" is stored as
    // '2020-01-16'. "s" stays a text literal, so "1" is written quoted.
    writer.ReadSourceSample({{QStringLiteral("1"), QStringLiteral("15/01/2020"), QStringLiteral("x")}});
    writer.SetFileName(Folder.File(QStringLiteral("t.sql")));
    writer.Encoding = QStringLiteral("UTF-8");
    writer.BeforeWork();
    writer.BeginRecord();
    writer.SetValue(0, QStringLiteral("42"));
    writer.SetValue(1, QStringLiteral("16/01/2020"));
    writer.SetValue(2, QStringLiteral("1"));
    writer.Write();
    writer.AfterWork();
    EXPECT_EQ(
        QString::fromUtf8(ReadFileBytes(Folder.File(QStringLiteral("t.sql")))),
        QStringLiteral("insert into \"t\" (\"n\",\"d\",\"s\") \r\n  values (42,'2020-01-16','1') ;\r\n"));
}

// The date format the session chose for a column stays: the sample decides only for "Auto Detect".
TEST_F(SqlWriterTest, ChosenDateFormatsSurviveTheSample) {
    // Fixes the regional settings to US English for this test so that month-first reading does not
    // depend on the machine.
    TRegionalSettingsScope regional(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* Format;
        const char* Value;
        const char* Literal;
    } cases[] = {
        // The sample's last value reads month first; the session says day first.
        {"dd/mm/yyyy", "05/01/2020", "convert(date,'2020-01-05')"},
        // Each value is detected on its own, not from the sample; a date column takes the date alone.
        {"detect per record", "2020-01-15 10:11:12", "convert(date,'2020-01-15')"},
        // Detected from the sample: month first, written as every language reads it.
        {"Auto Detect", "05/01/2020", "convert(date,'2020-05-01')"},
    };
    for (const auto& c : cases) {
        Table.LoadType = QStringLiteral("Append");
        // Cleared on each pass so that the previous case's format does not stay on the column;
        // each pass uses a new writer on the same file name.
        Table.DateFormats.Clear();
        Table.DateFormats.SetValue(QStringLiteral("day"), QString::fromLatin1(c.Format));
        TSqlWriter writer;
        writer.SetTableStruct(&Table);
        // The date cell of the sample, "01/02/2020", is the only input that "Auto Detect" reads
        // its format from.
        writer.ReadSourceSample({{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("01/02/2020")}});
        writer.SetFileName(Folder.File(QStringLiteral("dates.sql")));
        writer.Encoding = QStringLiteral("UTF-8");
        writer.BeforeWork();
        writer.BeginRecord();
        writer.SetValue(0, QStringLiteral("1"));
        writer.SetValue(1, QStringLiteral("a"));
        writer.SetValue(2, QStringLiteral("1"));
        // Traced: with "dd/mm/yyyy", "05/01/2020" is 5 January; with "Auto Detect", the
        // month-first format from the sample makes the same text 1 May; and "detect per record"
        // drops the time from the timestamp.
        writer.SetValue(3, QString::fromLatin1(c.Value));
        writer.Write();
        writer.AfterWork();
        EXPECT_TRUE(ReadFileBytes(Folder.File(QStringLiteral("dates.sql"))).contains(c.Literal))
            << c.Format << ": " << ReadFileBytes(Folder.File(QStringLiteral("dates.sql"))).toStdString();
    }
}

// A SQL file for SQL Server carries each date type in the spelling that every language and DATEFORMAT
// read alike: the file may run under any login.
TEST_F(SqlWriterTest, DatesReadAlikeInEveryLanguage) {
    // Replaces the fixture's columns with one column for each SQL Server date and time type.
    Table.FieldNames.clear();
    const struct {
        const char* Name;
        TFieldType Type;
        const char* Text;
    } columns[] = {{"d", ftDate, "date"},           {"t", ftTime, "time(7)"},
                   {"dt", ftDateTime, "datetime"},  {"sdt", ftDateTime, "smalldatetime"},
                   {"dt2", ftTimeStamp, "datetime2(7)"}, {"dto", ftTimeStampOffset, "datetimeoffset(7)"}};
    for (const auto& c : columns) {
        Table.FieldNames << QString::fromLatin1(c.Name);
        Table.AddFieldDataType(QString::fromLatin1(c.Name), c.Type);
        Table.FieldDBTypes.SetValue(QString::fromLatin1(c.Name), QString::fromLatin1(c.Text));
    }
    const QList<TValues> rows = {TValues{QStringLiteral("2022-05-30"), QStringLiteral("10:00:00.5"),
                                         QStringLiteral("2022-05-06 10:00:00.003"),
                                         QStringLiteral("2022-05-06 10:00"),
                                         QStringLiteral("2022-05-06 10:00:00.1234567"),
                                         QStringLiteral("2022-05-06 10:00:00 -03:00")}};
    // date, datetime2 and datetimeoffset are written as ISO text with a T, while datetime and
    // smalldatetime get the undashed yyyymmdd form. smalldatetime gains ":00" seconds, the space
    // before the offset is removed, and time is written as given.
    EXPECT_EQ(QString::fromLatin1(Save(QStringLiteral("Append"), QStringLiteral("ANSI"), rows)),
              QStringLiteral("insert into [dbo].[Orders] ([d],[t],[dt],[sdt],[dt2],[dto]) \r\n  values "
                             "(convert(date,'2022-05-30'),convert(time(7),'10:00:00.5'),"
                             "convert(datetime,'20220506 10:00:00.003'),convert(smalldatetime,'20220506 10:00:00'),"
                             "convert(datetime2(7),'2022-05-06T10:00:00.1234567'),"
                             "convert(datetimeoffset(7),'2022-05-06T10:00:00-03:00')) ;\r\n"));
}
