// The wizard framework without databases: finding controls by name, suspending a view's events,
// controllers with parts, and the errors of loading and saving.

#include "core/UExceptions.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "session/URowfarerSessionObjectFactory.h"
#include "wizard/UConvertWizardFactory.h"
#include "wizard/UDataConvertController.h"
#include "wizard/UFieldMapController.h"
#include "wizard/UOpenTableDlg.h"
#include "wizard/UTableSourceController.h"
#include "wizard/UWizardDlg.h"
#include "wizard/UWizardStepPanel.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {
// A controller whose loading and saving fail, with a part.
class TFailingController : public TDataConvertController {
    BW_CLASS(TFailingController)
public:
    explicit TFailingController(bool withPart) {
        if (withPart)
            AddSubController(std::make_unique<TDataConvertController>());
    }
    void LoadOptionsToView() override { throw Exception(QStringLiteral("no such table")); }
    void StoreViewToOptions() override { throw Exception(QStringLiteral("disk full")); }
};

QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return {};
}
} // namespace

TEST(WizardFrameworkTest, APackageFindsItsControlsByNameAndNamesAMissingOne) {
    TOpenTableDlg page;
    EXPECT_EQ(page.objectName(), QStringLiteral("OpenTableDlg"));
    TTableSourceUIPackage table;
    table.Bind(&page);
    EXPECT_EQ(table.Table.cbbSourceTable, page.findChild<QComboBox*>(QStringLiteral("cbbSourceTable")));
    // The show-data button is optional and this page has none.
    EXPECT_EQ(table.Table.btnShowSourceTableData, nullptr);
    TFieldMapUIPackage fields;
    EXPECT_EQ(ErrorOf([&] { fields.Bind(&page); }),
              QStringLiteral("Can not find 'grdFields' in 'OpenTableDlg'"));
}

TEST(WizardFrameworkTest, SuspendedEventsDoNotReachTheController) {
    QComboBox list;
    list.setObjectName(QStringLiteral("cbbList"));
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TDataConvertView view;
    int changes = 0;
    view.OnChange = [&](QObject*) { ++changes; };
    view.ConnectEvent(&list, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"),
                      [&] { view.DoChange(&list); });
    EXPECT_EQ(view.RegisteredEvents(), QStringList({"cbbList.OnChange"}));
    list.setCurrentIndex(1);
    EXPECT_EQ(changes, 1);
    {
        TSuspendEvents outer(&view);
        TSuspendEvents inner(&view);
    }
    view.SuspendEvents();
    list.setCurrentIndex(2);
    view.ResumeEvents();
    EXPECT_EQ(changes, 1);
    list.setCurrentIndex(0);
    EXPECT_EQ(changes, 2);
}

TEST(WizardFrameworkTest, ControllersWithPartsAndFailingOptionsReportTheSpecifiedErrors) {
    TMemoryLogAppender log;
    TLog::Global().AddAppender(&log);
    TFailingController withPart(true);
    EXPECT_EQ(ErrorOf([&] { withPart.SetUIPackage(nullptr); }),
              QStringLiteral("Should inherited InitUIForSubControllers for TFailingController"));
    TFailingController controller(false);
    EXPECT_EQ(ErrorOf([&] { controller.LoadSessionOptions(); }), QStringLiteral("Can not load session"));
    EXPECT_EQ(ErrorOf([&] { controller.SaveSessionOptions(); }), QStringLiteral("Can not save session"));
    TLog::Global().RemoveAppender(&log);
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Class: TFailingController.LoadSessionOptions, no such table")));
    EXPECT_TRUE(text.contains(QStringLiteral("Class: TFailingController.SaveSessionOptions, disk full")));
}

TEST(WizardFrameworkTest, DialogsOfTheFactoryByItemTypeAndRole) {
    struct TCase {
        const char* ItemType;
        const char* DialogType;
        const char* Page;
    };
    const TCase cases[] = {
        {"Table", "Source", "OpenTableDlg"},
        {"Query", "Source", "OpenQueryDlg"},
        {"TableSet", "SourceSet", "SelectSourceDBSchemaDlg"},
        {"Table", "Dest", "SetTableDlg"},
        {"TableSet", "DestSet", "SelectDestDBSchemaDlg"},
        {"Table", "Summary", "PreviewSummaryDlg"},
        {"TableSet", "Summary", "SimpleSummaryDlg"},
        {"TableSet", "Convert", "OutputAllDlg"},
        {"Query", "Convert", "OutputDlg"},
    };
    TRowfarerSessionObjectFactory sessions;
    TConvertWizardFactory factory(sessions);
    for (const TCase& c : cases)
        EXPECT_EQ(factory.NewDialog(QLatin1String(c.ItemType), QLatin1String(c.DialogType))->objectName(),
                  QLatin1String(c.Page))
            << c.ItemType << "/" << c.DialogType;
    EXPECT_EQ(ErrorOf([&] { factory.NewDialog(QStringLiteral("Query"), QStringLiteral("Dest")); }),
              QStringLiteral("Error ItemType/DlgType: Query/Dest"));
}

TEST(WizardFrameworkTest, APageShowsItsStepAmongTheSteps) {
    TOpenTableDlg page;
    const TWizardStepPanel::TSteps steps = {{"Source", "Open Source"}, {"Target", "Set Target"}};
    page.SetStepList(steps, 1);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Target"));
    EXPECT_EQ(page.StepPanel()->Steps(), steps);
    EXPECT_EQ(page.StepPanel()->CurrentStep(), 1);
    EXPECT_EQ(page.width(), 624);
    EXPECT_EQ(page.height(), 442);
}
