// The rows choice of the summary page.

#include "wizard/UConvertRowsSelectController.h"
#include "session/UConvertRowsSelectOptions.h"
#include "wizard/USimpleSummaryDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
class ConvertRowsSelectControllerTest : public ::testing::Test {
protected:
    ConvertRowsSelectControllerTest() {
        Package.Bind(&Page);
        Controller.SetOptions(&Options);
        Controller.SetUIPackage(&Package);
        Page.show();
    }
    bool CountsShown() const {
        return Package.edtConvertRows->isVisible() && Package.edtSkipRows->isVisible() &&
               Package.lblSkipRows->isVisible();
    }
    bool CountsHidden() const {
        return !Package.edtConvertRows->isVisible() && !Package.edtSkipRows->isVisible() &&
               !Package.lblSkipRows->isVisible();
    }
    TSimpleSummaryDlg Page;
    TConvertRowsSelectUIPackage Package;
    TConvertRowsSelectOptions Options;
    TConvertRowsSelectController Controller;
};
} // namespace

TEST_F(ConvertRowsSelectControllerTest, PartShowsTheCountsAndAllHidesThemAndStoresNoRows) {
    EXPECT_EQ(Package.cbbConvertRows->currentText(), QStringLiteral("All"));
    EXPECT_TRUE(CountsHidden());
    Package.cbbConvertRows->setCurrentIndex(1);
    EXPECT_TRUE(CountsShown());
    Package.edtConvertRows->setValue(3000000);
    Package.edtSkipRows->setValue(20);
    Controller.StoreViewToOptions();
    EXPECT_EQ(Options.LoadRowsType, QStringLiteral("Part"));
    EXPECT_EQ(Options.LoadRows, 3000000);
    EXPECT_EQ(Options.SkipRows, 20);
    Package.cbbConvertRows->setCurrentIndex(0);
    EXPECT_TRUE(CountsHidden());
    Controller.StoreViewToOptions();
    EXPECT_EQ(Options.LoadRowsType, QStringLiteral("All"));
    EXPECT_EQ(Options.LoadRows, 0);
}

TEST_F(ConvertRowsSelectControllerTest, ALoadedPartShowsBothCounts) {
    Options.LoadRowsType = QStringLiteral("Part");
    Options.LoadRows = 100;
    Options.SkipRows = 10;
    Controller.LoadSessionOptions();
    EXPECT_TRUE(CountsShown());
    EXPECT_EQ(Package.edtConvertRows->value(), 100);
    EXPECT_EQ(Package.edtSkipRows->value(), 10);
}
