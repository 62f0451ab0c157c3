// The copy wizard's pages as windows: every page of the four chains takes the size and place of the
// page before it (forward and back), the work area's grids and texts grow and shrink with the window,
// the next wizard opens where the last one was, and no button shows only an icon (or "...") without a
// tip.

#include "wizard/WizardTestSupport.h"

#include "common/BwWindowChecks.h"
#include "wizard/UGridDelegates.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <functional>
#include <vector>

namespace {
class WizardGeometryTest : public TWizardTest {};

// A page of a chain: its window's name, the parts of its work area that take what the window grows by,
// and what a person sets on it before Next.
struct TPageCase {
    const char* Page;
    std::vector<const char*> Growing;
    std::function<void(QWidget* page)> Prepare;
};
struct TChainCase {
    const char* Kind;
    std::vector<TPageCase> Pages;
};

void Choose(QWidget* page, const char* name, const QString& text) {
    auto* list = page->findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(list, nullptr) << name;
    list->setCurrentIndex(list->findText(text));
}
void Press(QWidget* page, const char* name) {
    auto* button = page->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

const std::vector<TChainCase>& Chains() {
    static const std::vector<TChainCase> chains = {
        {"TableToTable",
         {{"OpenTableDlg", {"grdData"}, [](QWidget* p) { Choose(p, "cbbSourceTable", QStringLiteral("orders")); }},
          {"SetTableDlg", {"grdFields"}, nullptr},
          {"PreviewSummaryDlg", {"memSummary", "grdPreview"}, nullptr},
          {"OutputDlg", {"memOutput"}, nullptr}}},
        {"QueryToTable",
         {{"OpenQueryDlg",
           {"edtSql", "grdData"},
           [](QWidget* p) {
               p->findChild<QPlainTextEdit*>(QStringLiteral("edtSql"))
                   ->setPlainText(QStringLiteral("select id, name from orders"));
               Press(p, "btnGetFields");
           }},
          {"SetTableDlg", {"grdFields"}, [](QWidget* p) { Choose(p, "cbbDestTable", QStringLiteral("orders")); }},
          {"PreviewSummaryDlg", {"memSummary", "grdPreview"}, nullptr},
          {"OutputDlg", {"memOutput"}, nullptr}}},
        {"TableSetToTable",
         {{"SelectSourceDBSchemaDlg", {"grdTableList"}, [](QWidget* p) { Press(p, "btnSelectAll"); }},
          {"SetTableDlg", {"grdFields"}, [](QWidget* p) { Choose(p, "cbbDestTable", QStringLiteral("orders")); }},
          {"PreviewSummaryDlg", {"memSummary", "grdPreview"}, nullptr},
          {"OutputAllDlg", {"memOutput"}, nullptr}}},
        {"TableSetToTableSet",
         {{"SelectSourceDBSchemaDlg", {"grdTableList"}, nullptr},
          {"SelectDestDBSchemaDlg", {"grdTableList"}, nullptr},
          {"ItemMapDlg", {"grdTables"}, nullptr},
          {"SimpleSummaryDlg", {"memSummary"}, nullptr},
          {"OutputAllDlg", {"memOutput"}, nullptr}}},
    };
    return chains;
}
} // namespace

BW_SQLITE_TEST_SUITE(WizardGeometryTest);

TEST_P(WizardGeometryTest, EveryPageKeepsThePlaceAndSizeAndItsGridsGrowWithTheWindow) {
    FillSource(QStringLiteral("orders"), 3);
    ExecTarget(QStringLiteral("create table orders (id integer, name varchar(40), amount decimal(10,2))"));
    // Two sizes a person drags a page between; the larger one still fits the screen.
    const QRect small(30, 20, 624, 442);
    const QRect large(30, 20, 764, 542);
    for (const TChainCase& chain : Chains()) {
        SCOPED_TRACE(chain.Kind);
        TConvertWizard& wizard = Start(QLatin1String(chain.Kind));
        ASSERT_EQ(wizard.Pages().size(), chain.Pages.size());
        Current()->setGeometry(small);
        QApplication::processEvents();
        QRect expected = small;
        for (size_t step = 0; step < chain.Pages.size(); ++step) {
            const TPageCase& page = chain.Pages[step];
            SCOPED_TRACE(page.Page);
            TWizardDlg* window = Current();
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->objectName(), QLatin1String(page.Page));
            EXPECT_EQ(window->geometry(), expected);
            EXPECT_TRUE(window->isSizeGripEnabled());
            if (page.Prepare)
                page.Prepare(window);

            // Dragged to the other size: every growing part takes the difference, in both directions.
            std::vector<QSize> before;
            for (const char* name : page.Growing) {
                QWidget* part = window->findChild<QWidget*>(QLatin1String(name));
                ASSERT_NE(part, nullptr) << name;
                ASSERT_TRUE(part->isVisible()) << name;
                before.push_back(part->size());
            }
            const bool growing = expected == small;
            expected = growing ? large : small;
            window->setGeometry(expected);
            QApplication::processEvents();
            ASSERT_EQ(window->geometry(), expected) << "the page does not take the size";
            for (size_t i = 0; i < page.Growing.size(); ++i) {
                const QSize after = window->findChild<QWidget*>(QLatin1String(page.Growing[i]))->size();
                const QSize grown = growing ? after - before[i] : before[i] - after;
                EXPECT_GE(grown.width(), large.width() - small.width() - 10) << page.Growing[i];
                EXPECT_GE(grown.height(), 30) << page.Growing[i];
            }
            EXPECT_EQ(ButtonsWithoutTips(window), QStringList());
            // The "..." buttons a grid draws in its cells say what they do too.
            for (QAbstractItemView* grid : window->findChildren<QAbstractItemView*>())
                for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c) {
                    auto* buttons = qobject_cast<TButtonColumnDelegate*>(grid->itemDelegateForColumn(c));
                    EXPECT_TRUE(!buttons || !buttons->ButtonTip.isEmpty())
                        << grid->objectName().toStdString() << " column " << c;
                }

            // The second page goes back to the first and forward again, both where it is now.
            if (step == 1) {
                Back();
                ASSERT_EQ(Current(), wizard.Pages()[0]);
                EXPECT_EQ(Current()->geometry(), expected);
                Next();
                ASSERT_EQ(Current(), window);
                EXPECT_EQ(window->geometry(), expected);
            }
            if (step + 1 < chain.Pages.size())
                Next();
        }
        // The next wizard opens where and as large as this one was last.
        wizard.CloseAll();
        TConvertWizard& again = Start(QLatin1String(chain.Kind));
        EXPECT_EQ(again.CurrentPage()->geometry(), expected);
        again.CloseAll();
    }
}
