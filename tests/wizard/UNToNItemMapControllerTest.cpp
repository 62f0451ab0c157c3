// The Map Items page: the fields of a pair in the Map Fields dialog and the checks of the maps.

#include "wizard/WizardTestSupport.h"

#include "session/UTableItemMapDestColumnOptions.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UMapFieldsDlg.h"
#include "wizard/UNToNItemMapController.h"

#include <QApplication>
#include <QTimer>

namespace {
class NToNItemMapControllerTest : public TWizardTest {
protected:
    // A many-to-many wizard on its map page over the source tables alpha and beta; beta exists in the
    // target.
    QTableWidget* OnMapPage() {
        FillSource(QStringLiteral("alpha"), 2);
        FillSource(QStringLiteral("beta"), 2);
        ExecTarget(QStringLiteral("create table beta (id integer, name varchar(40), amount decimal(10,2))"));
        Start(QStringLiteral("TableSetToTableSet"));
        Next();
        Next();
        EXPECT_EQ(Current(), Wizard().MapPage());
        return Find<QTableWidget>(Current(), "grdTables");
    }
    TTableItemMapDestColumnOptions& Maps() {
        auto* map = dynamic_cast<TNToNItemMapController*>(Wizard().Configuration().ItemMap());
        return *map->FieldsColumn()->ColumnOptions();
    }
    void ClickFields(QTableWidget* grid, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(row, 3)).center());
    }
};
} // namespace

BW_DATABASE_TEST_SUITE(NToNItemMapControllerTest);

TEST_P(NToNItemMapControllerTest, MapFieldsEditsThePairsMapAndOkStoresIt) {
    QTableWidget* grid = OnMapPage();
    EXPECT_EQ(Maps().FieldsMapOf(QStringLiteral("beta")),
              QStringLiteral("-1;id;id;;0|-1;name;name;;0|-1;amount;amount;;0"));
    // The modal dialog is driven once it is on screen.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TMapFieldsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Map Fields"));
        auto* fields = dialog->findChild<QTableWidget*>(QStringLiteral("grdFields"));
        EXPECT_EQ(TWizardTest::Headers(fields).mid(0, 4),
                  QStringList({"Include", "Source Field", "Destination Field", "Date Format"}));
        // A map the run could not write is refused and the dialog stays.
        fields->item(1, 2)->setText(QStringLiteral("id"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        fields->item(1, 2)->setText(QStringLiteral("name"));
        fields->item(2, 0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    ClickFields(grid, 1);
    EXPECT_EQ(Messages, QStringList({"field #2 should not same as field #1 please change it."}));
    EXPECT_EQ(Maps().FieldsMapOf(QStringLiteral("beta")),
              QStringLiteral("-1;id;id;;0|-1;name;name;;0|0;amount;amount;;0"));
    Next();
    Next();
    ASSERT_EQ(Current(), Wizard().ConvertPage());
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from beta where amount is null")),
              QStringList({"2"}));
}

TEST_P(NToNItemMapControllerTest, ChoosingAnotherDestinationMapsThePairAnew) {
    ExecTarget(QStringLiteral("create table gamma (id integer, name varchar(40))"));
    QTableWidget* grid = OnMapPage();
    grid->item(1, 2)->setText(QStringLiteral("gamma"));
    EXPECT_EQ(Maps().FieldsMapOf(QStringLiteral("beta")),
              QStringLiteral("-1;id;id;;0|-1;name;name;;0|-1;amount;;;0"));
    Next();
    EXPECT_EQ(Messages, QStringList({"please config table #2 beta field #3 amount"}));
    grid->item(1, 2)->setText(QStringLiteral("To Be Created"));
    EXPECT_EQ(Maps().FieldsMapOf(QStringLiteral("beta")), QString());
}

TEST_P(NToNItemMapControllerTest, NextIsRefusedForAPairWithoutAMapOrWithAnUnnamedColumn) {
    OnMapPage();
    struct TCase {
        const char* Map;
        const char* Message;
    };
    const TCase cases[] = {
        {"", "please config table #2 beta fields"},
        {"-1;id;id;;0|-1;name;;;0", "please config table #2 beta field #2 name"},
    };
    for (const TCase& c : cases) {
        Messages.clear();
        Maps().SetFieldsMap(QStringLiteral("beta"), QLatin1String(c.Map));
        Next();
        EXPECT_EQ(Messages, QStringList({QLatin1String(c.Message)}));
        EXPECT_EQ(Current(), Wizard().MapPage());
    }
}
