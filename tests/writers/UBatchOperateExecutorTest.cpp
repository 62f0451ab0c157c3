#include "writers/CopyTestSupport.h"

namespace {
struct BatchStatementTest : TCopyTest {};

// Every date type on SQL Server's batch road: the statement carries each date in the spelling that
// every language and DATEFORMAT read alike, and is a plain multi-row INSERT ... VALUES without
// convert(), since the server's implicit conversion of these literals into their columns gives the
// value convert() gives. The session runs in
// British, which reads '2022-05-06 10:00:00' year-day-month in datetime columns on SQL Server.
TEST_P(BatchStatementTest, DatesTravelInTheSpellingEveryLanguageReadsAlike) {
    const bool offset = !ServerLacks(TServerGap::TextIntoDatetimeOffset);
    Exec(QStringLiteral("create table dates (id int, txt nvarchar(20), d date, t time(7), dt datetime, "
                        "sdt smalldatetime, dt2 datetime2(7)") +
         (offset ? QStringLiteral(", dto datetimeoffset(7))") : QStringLiteral(")")));
    Exec(QStringLiteral("set language British"));
    auto table = DestStruct(QStringLiteral("dates"), QStringLiteral("Append"));
    auto writer = NewWriter(table.get());
    writer->BeforeWork();
    auto* executor = dynamic_cast<TBatchOperateExecutor*>(writer->Executor());
    ASSERT_NE(executor, nullptr);
    const QList<QStringList> rows = {
        {"1", "O'Brien", "2022-05-06", "10:00:00.123456", "2022-05-06 10:00:00.003", "2022-05-30 23:59:00",
         "2022-05-06 10:00:00.123456", "2022-05-06 10:00:00.123456 +05:30"},
        {"2", "äö", "2022-12-31", "23:59:59", "2022-05-30", "2022-05-06", "2022-05-30 10:00:00.001723",
         "2022-05-30 00:00:00 -03:00"},
    };
    for (const QStringList& row : rows) {
        writer->BeginRecord();
        for (int i = 0; i < table->FieldNames.size(); ++i)
            writer->SetValue(i, row.at(i));
        writer->Write();
    }
    ASSERT_EQ(executor->StoredRowCount(), 2);
    const QString head = offset ? QStringLiteral("insert into [dbo].[dates] ([id],[txt],[d],[t],[dt],[sdt],[dt2],[dto]) ")
                                : QStringLiteral("insert into [dbo].[dates] ([id],[txt],[d],[t],[dt],[sdt],[dt2]) ");
    const QString first = QStringLiteral("(1,'O''Brien','2022-05-06','10:00:00.123456','20220506 10:00:00.003',"
                                         "'20220530 23:59:00','2022-05-06T10:00:00.123456'") +
                          (offset ? QStringLiteral(",'2022-05-06T10:00:00.123456+05:30')") : QStringLiteral(")"));
    const QString second = QStringLiteral("(2,N'äö','2022-12-31','23:59:59','20220530','20220506',"
                                          "'2022-05-30T10:00:00.001723'") +
                           (offset ? QStringLiteral(",'2022-05-30T00:00:00-03:00')") : QStringLiteral(")"));
    EXPECT_EQ(executor->ValuesTableStatement(0, 2),
              head + QStringLiteral("\r\n  values\r\n") + first + QStringLiteral(",\r\n") + second);
    writer->FlushBatch();
    writer->AfterWork();
    EXPECT_EQ(DestRows(QStringLiteral("select id, txt, convert(varchar(30), d, 121), convert(varchar(30), t, 121), "
                                      "convert(varchar(30), dt, 121), convert(varchar(30), sdt, 120), "
                                      "convert(varchar(26), dt2, 121) from dates order by id")),
              (QStringList{QStringLiteral("1|O'Brien|2022-05-06|10:00:00.1234560|2022-05-06 10:00:00.003|"
                                          "2022-05-30 23:59:00|2022-05-06 10:00:00.123456"),
                           QStringLiteral("2|äö|2022-12-31|23:59:59.0000000|2022-05-30 00:00:00.000|"
                                          "2022-05-06 00:00:00|2022-05-30 10:00:00.001723")}));
}

BW_MSSQL_TEST_SUITE(BatchStatementTest);
} // namespace
