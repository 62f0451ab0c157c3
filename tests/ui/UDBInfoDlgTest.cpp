#include "UiTestSupport.h"

#include "app/UDBConvertApp.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "ui/UDBInfoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
using DBInfoDlgTest = TDatabaseTest;
} // namespace

// Database Information tells where a side leads (the server, database or file, login and schema) and
// what the schema holds, so that two sides on one server are told apart; a side that is not logged on
// shows nothing, and Copy takes the whole text.
TEST_P(DBInfoDlgTest, NamesWhereEachSideLeadsAndCountsItsTablesAndViews) {
    Exec(QStringLiteral("create table alpha (id int)"));
    Exec(QStringLiteral("create table beta (id int)"));
    Exec(QStringLiteral("create view gamma as select id from alpha"));
    std::unique_ptr<TDBObjectFactory> db = ConnectedDatabase(Conn());
    TDBObjectFactory offline(db->DBType());

    TDBInfoDlg dialog(TDBConvertApp::DatabaseInfo(&offline), TDBConvertApp::DatabaseInfo(db.get()));
    QStringList lines = dialog.InfoText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains(QRegularExpression(QStringLiteral("^Version: \\S")))) << lines[2].toStdString();
    lines[2] = QStringLiteral("Version: ...");
    QStringList expected;
    if (IsSqlite()) {
        expected = {"[Target DB]", "DB Type: Sqlite", "Version: ...", "File: " + DatabaseFile(), "Tables: 2",
                    "Views: 1"};
    } else {
        const TUniConnection& c = Conn();
        const QString server = c.Port > 0 ? c.Server + QLatin1Char(':') + QString::number(c.Port) : c.Server;
        expected = {"[Target DB]", "DB Type: MsSql",     "Version: ...", "Server: " + server, "Database: " + c.Database,
                    "Login: " + c.Username, "Schema: dbo", "Tables: 2", "Views: 1"};
        // The test server adds a view of its own to every database.
        if (ServerLacks(TServerGap::NoExtraViews))
            lines.replaceInStrings(QRegularExpression(QStringLiteral("^Views: \\d+$")), QStringLiteral("Views: 1"));
    }
    expected << QString() << QString();
    EXPECT_EQ(lines, expected);

    dialog.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), dialog.InfoText());
}

BW_DATABASE_TEST_SUITE(DBInfoDlgTest);
