// The column map of the target page: automatic mapping, formats, NULLIF, and the checks before Next.

#include "wizard/WizardTestSupport.h"

#include "wizard/UFieldMapController.h"

namespace {
class FieldMapControllerTest : public TWizardTest {
protected:
    // A table-to-table wizard on its target page, from `source` into `dest`.
    QTableWidget* MapOnTargetPage(const QString& source, const QString& dest) {
        Start(QStringLiteral("TableToTable"));
        Choose("cbbSourceTable", source);
        Next();
        Choose("cbbDestTable", dest);
        return Find<QTableWidget>(Current(), "grdFields");
    }
    // The user picks `field` as the Table Field of `row`.
    static void PickField(QTableWidget* grid, int row, const QString& field) {
        grid->item(row, 2)->setText(field);
    }
};
} // namespace

BW_DATABASE_TEST_SUITE(FieldMapControllerTest);

TEST_P(FieldMapControllerTest, ColumnsMapByNameThenByCleanedNameThenByPosition) {
    struct TCase {
        const char* Name;
        const char* SourceColumns;
        const char* DestColumns;
        QStringList Expected;
    };
    const TCase cases[] = {
        {"cleaned",
         "\"Order.Date\" varchar(10), \"Order:No\" int",
         "Order_Date varchar(10), Order_No int",
         {"Order_Date", "Order_No"}},
        {"case", "ID int, Name varchar(10)", "name varchar(10), id int", {"id", "name"}},
        {"position", "a int, b int", "x int, y int", {"x", "y"}},
        {"none", "a int, b int, c int", "x int, y int", {"", "", ""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = QStringLiteral("s_") + QLatin1String(c.Name);
        const QString dest = QStringLiteral("d_") + QLatin1String(c.Name);
        ExecSource(QStringLiteral("create table %1 (%2)").arg(source, QLatin1String(c.SourceColumns)));
        ExecTarget(QStringLiteral("create table %1 (%2)").arg(dest, QLatin1String(c.DestColumns)));
        EXPECT_EQ(Column(MapOnTargetPage(source, dest), 2), c.Expected);
    }
}

TEST_P(FieldMapControllerTest, NextIsRefusedForAnIncompleteMapAndAnUnmappedUpdateKey) {
    ExecSource(QStringLiteral("create table src (id int, name varchar(20))"));
    ExecTarget(QStringLiteral("create table dst (id int, name varchar(20))"));
    QTableWidget* grid = MapOnTargetPage(QStringLiteral("src"), QStringLiteral("dst"));
    TWizardDlg* target = Wizard().TargetPage();
    Click("btnSelectNone");
    Next();
    Click("btnSelectAll");
    PickField(grid, 1, QString());
    Next();
    PickField(grid, 1, QStringLiteral("id"));
    Next();
    EXPECT_EQ(grid->currentRow(), 1);
    PickField(grid, 1, QStringLiteral("name"));
    Choose("cbbLoadType", QStringLiteral("Update"));
    Choose("cbbUpdateKey", QStringLiteral("id"));
    grid->item(0, 0)->setCheckState(Qt::Unchecked);
    Next();
    EXPECT_EQ(Messages, QStringList({"please select table fields.", "please config field #2",
                                     "field #2 should not same as field #1 please change it.",
                                     "Please check Update Key: id"}));
    EXPECT_EQ(Current(), target);
    // Another load type keeps the map; the key left from Update does not hold back an Append.
    Choose("cbbLoadType", QStringLiteral("Append"));
    EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Unchecked);
    Next();
    EXPECT_EQ(Current(), Wizard().SummaryPage());
}

TEST_P(FieldMapControllerTest, APickedFieldGetsTheFormatOfItsSampleAndNullTextsBecomeNull) {
    ExecSource(QStringLiteral("create table src (happened varchar(20), note varchar(20))"));
    ExecSource(QStringLiteral("insert into src values ('01/02/2020', 'null')"));
    ExecSource(QStringLiteral("insert into src values ('12/25/2020', 'NULL')"));
    ExecSource(QStringLiteral("insert into src values ('03/04/2020', 'kept')"));
    ExecTarget(QStringLiteral("create table dst (happened datetime, note varchar(20), amount int)"));
    QTableWidget* grid = MapOnTargetPage(QStringLiteral("src"), QStringLiteral("dst"));
    EXPECT_EQ(Column(grid, 3).value(0), QStringLiteral("mm/dd/yyyy"));
    PickField(grid, 0, QStringLiteral("amount"));
    EXPECT_EQ(Column(grid, 3).value(0), QString());
    PickField(grid, 0, QStringLiteral("happened"));
    EXPECT_EQ(Column(grid, 3).value(0), QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(Column(grid, 4), QStringList({"NULL", "NULL"}));
    Next();
    Next();
    EXPECT_EQ(TargetRows(QStringLiteral("select note from dst order by note")),
              QStringList({"<null>", "<null>", "kept"}));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from dst where happened is not null")),
              QStringList({"3"}));
}
