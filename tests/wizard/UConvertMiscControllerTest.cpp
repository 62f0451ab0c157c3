// The error allowance and the log file of the summary page.

#include "common/BwTestEnvironment.h"

#include "platform/UUserPrompt.h"
#include "session/UConvertMiscOptions.h"
#include "wizard/UConvertMiscController.h"
#include "wizard/UFileNameEdit.h"
#include "wizard/UPreviewSummaryDlg.h"

#include <QFile>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
class ConvertMiscControllerTest : public ::testing::Test {
protected:
    ConvertMiscControllerTest()
        : FPrompt({[this](const QString& text) { Messages << text; }, nullptr, nullptr, nullptr, nullptr}) {
        Package.Bind(&Page);
        Controller.SetOptions(&Options);
        Controller.SetUIPackage(&Package);
    }
    QStringList Messages;
    TTempFolder Folder;
    TPreviewSummaryDlg Page;
    TConvertMiscUIPackage Package;
    TConvertMiscOptions Options;
    TConvertMiscController Controller;

private:
    TUserPromptScope FPrompt;
};
} // namespace

TEST_F(ConvertMiscControllerTest, AFreshPageProposesTodaysLogAndStoresWhatItShows) {
    EXPECT_EQ(Package.edtLogFile->Text(), TConvertMiscOptions::DefaultLogFileName());
    EXPECT_EQ(Package.edtErrorsToAllow->value(), 0);
    // The allowance is not cut to a spin edit's usual maximum.
    Package.edtErrorsToAllow->setValue(250000);
    Controller.StoreViewToOptions();
    EXPECT_EQ(Options.ErrorsToAllow, 250000);
    EXPECT_EQ(Options.LogFile, TConvertMiscOptions::DefaultLogFileName());
}

TEST_F(ConvertMiscControllerTest, ALogThatCannotBeCreatedIsRefusedAndAnExistingLogKeepsItsLines) {
    const QString unwritable = Folder.File(QStringLiteral("missing/run.log"));
    Package.edtLogFile->SetText(unwritable);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Can not create log file \"") + unwritable +
                                       QStringLiteral("\": ")));
    EXPECT_TRUE(Messages[0].endsWith(QStringLiteral(", please select another file.")));
    EXPECT_EQ(Package.edtLogFile->Text(), QString());

    // Checking a log does not empty it, and leaves no new file behind.
    const QString existing = Folder.File(QStringLiteral("old.log"));
    WriteFileBytes(existing, "earlier run\r\n");
    Package.edtLogFile->SetText(existing);
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("earlier run\r\n"));
    const QString fresh = Folder.File(QStringLiteral("new.log"));
    Package.edtLogFile->SetText(fresh);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(ConvertMiscControllerTest, ALoadedLogThatCannotBeCreatedStopsTheRunWithTheSameMessage) {
    const QString unwritable = Folder.File(QStringLiteral("missing/run.log"));
    Options.LogFile = unwritable;
    Controller.LoadSessionOptions();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Package.edtLogFile->Text(), unwritable);
    EXPECT_FALSE(Controller.Validate());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Can not create log file \"") + unwritable));
    EXPECT_EQ(Package.edtLogFile->Text(), QString());
    // Without a log file the page lets the run go.
    EXPECT_TRUE(Controller.Validate());
}
