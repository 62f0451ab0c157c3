// The summary page's text: both databases named, the load type in words, the tables a run creates and
// the SQL file, for the four kinds of session.

#include "common/BwSessionFixture.h"

#include "db/UUniConnection.h"
#include "wizard/USessionSummary.h"

namespace {
class SessionSummaryTest : public TSessionTest {
protected:
    // The summary of the session file `name` with `lines`.
    QString Summary(const QString& name, const QStringList& lines) {
        Session = Load(WriteSession(name, lines));
        return TSessionSummary::Text(*Session);
    }
    QString Database(TDBObjectFactory& db, const QString& schema) {
        const TUniConnection* c = db.Connection();
        if (IsSqlite())
            return QStringLiteral("SQLite file ") + c->Database;
        return QStringLiteral("SQL Server ") + c->Server + (c->Port > 0 ? ':' + QString::number(c->Port) : QString()) +
               QStringLiteral(", database ") + c->Database + (schema.isEmpty() ? QString() : ", schema " + schema);
    }

    std::unique_ptr<TConvertSession> Session;
};
} // namespace

BW_DATABASE_TEST_SUITE(SessionSummaryTest);

TEST_P(SessionSummaryTest, OneTableSessionsNameTheDatabasesAndTheLoadTypeInWords) {
    FillSource(QStringLiteral("src"), 2);
    ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40), amount decimal(10,2))"));
    const QString schema = Pick(QString(), QStringLiteral("dbo"));
    const QStringList table = {"ConvertType=TableToTable", "SourceType=Table", "DestType=Table", "SourceTable=src",
                               "DestTable=dst", "SourceSchema=" + schema, "DestSchema=" + schema};
    const QStringList query = {"ConvertType=QueryToTable", "SourceType=Query", "DestType=Table",
                               "Sql=select id, name from src", "DestTable=dst", "DestSchema=" + schema};
    const struct {
        QStringList Lines;
        const char* Extension;
        QString LoadType;
    } cases[] = {
        {table + QStringList{"LoadType=0"}, "uld", "Append: adds the rows; empties nothing"},
        {table + QStringList{"LoadType=1"}, "uld", "Replace: empties 1 table first"},
        {table + QStringList{"LoadType=2", "UpdateKey=id"}, "uld", "Update: changes the rows whose key (id) matches; adds none"},
        {query + QStringList{"LoadType=3", "UpdateKey=id"}, "ulq",
         "Upsert: changes the rows whose key (id) matches and adds the others"},
    };
    for (const auto& c : cases) {
        const QString text = Summary(QStringLiteral("s.") + c.Extension, c.Lines);
        SCOPED_TRACE(text.toStdString());
        const bool isTable = QString::fromLatin1(c.Extension) == QLatin1String("uld");
        EXPECT_TRUE(text.contains("\r\nSource: " + Database(SourceDB(), isTable ? schema : QString()) + "\r\n"));
        EXPECT_TRUE(text.contains("\r\nDestination: " + Database(TargetDB(), schema) + "\r\n"));
        EXPECT_TRUE(text.contains("\r\nLoad type: " + c.LoadType));
        EXPECT_EQ(TSessionSummary::StartTip(*Session), "Starts the copy. " + c.LoadType + ".");
        EXPECT_FALSE(text.contains(QStringLiteral("Tables to be created")));
    }

    // Rows that go into an SQL file leave the database alone; the file's statements empty the table.
    const QString sqlFile = Folder().File(QStringLiteral("out.sql"));
    const QString text = Summary(QStringLiteral("f.uld"), table + QStringList{"LoadType=1", "SaveTo=SQL File",
                                                                              "SaveToSqlFile=" + sqlFile,
                                                                              "SqlToSqlEncoding=UTF-8"});
    EXPECT_TRUE(text.contains("\r\nLoad type: Replace: the SQL file's statements empty 1 table first")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nSQL file: " + sqlFile +
                              " (UTF-8): the statements are written into the file; the target database is not changed"))
        << text.toStdString();
    EXPECT_TRUE(TSessionSummary::StartTip(*Session).endsWith(" Writes the SQL file " + sqlFile + "."));
}

TEST_P(SessionSummaryTest, ManyTableSessionsCountTheTablesReplaceEmptiesAndTheOnesToBeCreated) {
    for (const char* t : {"t1", "t2", "t3"})
        FillSource(QLatin1String(t), 1);
    ExecTarget(QStringLiteral("create table t1 (id integer, name varchar(40), amount decimal(10,2))"));
    ExecTarget(QStringLiteral("create table t2 (id integer, name varchar(40), amount decimal(10,2))"));
    const QString schema = Pick(QString(), QStringLiteral("dbo"));
    const QStringList set = {"ConvertType=TableSetToTableSet", "SourceType=TableSet", "DestType=TableSet",
                             "SelectedItems=t1,t2,t3", "SourceSchema=" + schema, "DestSchema=" + schema,
                             "TableMaps=-1;t1;t1|-1;t2;t2|-1;t3;to be created", "MapColumns=0"};
    const struct {
        const char* LoadType;
        QString Words;
    } cases[] = {
        {"Replace", "Replace: empties 2 tables first"},
        {"Append", "Append: adds the rows; empties nothing"},
        {"Struct Only", "Struct Only: creates the missing tables; copies no rows"},
    };
    for (const auto& c : cases) {
        const QString text = Summary(QStringLiteral("s.ula"), set + QStringList{QStringLiteral("LoadType=") + c.LoadType});
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("\r\nLoad type: " + c.Words + "\r\nTables to be created: 1\r\n    t3\r\n"));
        EXPECT_TRUE(text.contains("\r\nDestination: " + Database(TargetDB(), schema) + "\r\n"));
        EXPECT_TRUE(text.endsWith(QStringLiteral("Tables: 3\r\n    t1 -> t1\r\n    t2 -> t2\r\n    t3 -> to be created")));
        EXPECT_EQ(TSessionSummary::StartTip(*Session), "Starts the copy. " + c.Words + ". Creates 1 table.");
    }

    // Many tables into one: Replace empties that one table once.
    ExecTarget(QStringLiteral("create table allrows (id integer, name varchar(40), amount decimal(10,2))"));
    const QString text = Summary(QStringLiteral("m.uls"),
                                 {"ConvertType=TableSetToTable", "SourceType=TableSet", "DestType=Table",
                                  "SelectedItems=t1,t2,t3", "DestTable=allrows", "DestSchema=" + schema, "LoadType=1"});
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nLoad type: Replace: empties 1 table first"))) << text.toStdString();
}
