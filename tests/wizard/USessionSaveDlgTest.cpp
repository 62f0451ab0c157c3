// The Save Session dialog: the name test of the session saver decides whether it closes.

#include "core/UAppConstants.h"
#include "platform/USpecialFolders.h"
#include "platform/UUserPrompt.h"
#include "session/USessionManager.h"
#include "wizard/UFileNameEdit.h"
#include "wizard/USessionSaveDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(SessionSaveDlgTest, SavesUnderACheckedNameAndStaysOpenOnARefusedOne) {
    QStringList messages;
    TUserPromptScope prompt({[&](const QString& text) { messages << text; }, nullptr, nullptr, nullptr, nullptr});
    TSessionSaver::TDialogRequest request;
    request.Label = QStringLiteral("Save Session (From : a  To : b)");
    request.Filter = QStringLiteral("Import From Table Session(*.uld)|*.uld");
    request.DefaultExt = QStringLiteral("uld");
    request.CheckFileName = [](const QString& name) {
        return TSessionSaver::CheckFileName(name, QStringLiteral("uld"));
    };
    struct TCase {
        const char* Typed;
        const char* Button;
        bool Accepted;
        bool Batch;
    };
    // "Save && Make Batch File" is offered only where a batch-file dialog is there to follow it.
    {
        TSessionSaveDlg dialog;
        dialog.Setup(request);
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnSaveAndMakeBatch"))->isEnabled());
    }
    TSessionManager::SetBatchFileDialogRunner([](TLogonBatchFileCreator*, const QString&) {});
    const TCase cases[] = {
        {"   ", "btnOK", false, false},
        {"my orders", "btnOK", true, false},
        {"my orders", "btnSaveAndMakeBatch", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Button);
        TSessionSaveDlg dialog;
        dialog.Setup(request);
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblSessionDesc"))->text(), request.Label);
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btnSaveAndMakeBatch"))->text(),
                  QStringLiteral("Save && Make Batch File"));
        auto* file = dialog.findChild<TFileNameEdit*>(QStringLiteral("edtSessionFile"));
        file->SetText(QLatin1String(c.Typed));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(c.Button)), Qt::LeftButton);
        EXPECT_EQ(dialog.Result().Accepted, c.Accepted);
        EXPECT_EQ(dialog.isVisible(), !c.Accepted);
        EXPECT_EQ(dialog.Result().MakeBatchFile, c.Batch);
        if (c.Accepted) {
            EXPECT_EQ(dialog.Result().FileName,
                      TSpecialFolders::DocumentsSubFolder(UAppConstants::ProductName) +
                          QStringLiteral("my_orders.uld"));
        }
    }
    TSessionManager::SetBatchFileDialogRunner({});
    EXPECT_EQ(messages, QStringList({"Please choose/enter Sessoin file."}));
}
