#pragma once

// Walking the copy wizard's pages with QTest on the offscreen platform, over the two databases of
// the session fixture. Messages and questions for the user are recorded (and questions answered),
// the save dialog answers with a name the test chooses, and the data windows record what they were
// asked to show instead of opening.

#include "common/BwSessionFixture.h"

#include "platform/UUserPrompt.h"
#include "session/UConvertGlobalStore.h"
#include "session/UConvertSession.h"
#include "session/USessionSaver.h"
#include "wizard/UConvertDlg.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UDataGridDlg.h"
#include "wizard/UFileNameEdit.h"
#include "wizard/UFileViewDlg.h"
#include "wizard/UWizardDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

// The offscreen platform warns about the window operations it leaves out (raising a window, size
// hints); they say nothing about the pages, so the tests' output leaves them out too.
inline QtMessageHandler gPreviousMessageHandler = nullptr;
inline void QuietOffscreenMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (gPreviousMessageHandler)
        gPreviousMessageHandler(type, context, message);
}
inline const bool gQuietOffscreen = (gPreviousMessageHandler = qInstallMessageHandler(QuietOffscreenMessages), true);

class TWizardTest : public TSessionTest {
protected:
    void SetUp() override {
        TSessionTest::SetUp();
        if (IsSkipped())
            return;
        UConvertGlobalStore::SessionObjectFactory = &Factory();
        TUserPrompt::THandler handler;
        handler.ShowMessage = [this](const QString& text) { Messages << text; };
        handler.ShowError = [this](const QString& text) { Messages << text; };
        handler.Confirm = [this](const QString& text) {
            Questions << text;
            return AnswerYes;
        };
        handler.AskThreeWay = [this](const QString& text, TUserPrompt::TChoices) {
            Questions << text;
            if (AnswerCancel)
                return TUserPrompt::TAnswer::Cancel;
            return AnswerYes ? TUserPrompt::TAnswer::Yes : TUserPrompt::TAnswer::No;
        };
        FPrompt = std::make_unique<TUserPromptScope>(handler);
        FSave =
            std::make_unique<TSessionSaveDialogScope>([this](const TSessionSaver::TDialogRequest& request) {
                SaveRequests << request.Label;
                TSessionSaver::TDialogResult result;
                if (SaveAs.isEmpty())
                    return result;
                const TSessionFileNameCheck check = request.CheckFileName(SaveAs);
                result.Accepted = check.Ok;
                result.FileName = check.FileName;
                return result;
            });
        TDataGridDlg::SetShowDataHandler(
            [this](TDBObjectFactory*, const QString& sql, QWidget*) { Shown << sql; });
        TFileViewDlg::SetShowFileHandler([this](const QString& file, QWidget*) { Shown << file; });
    }

    void TearDown() override {
        FWizard.reset();
        TDataGridDlg::SetShowDataHandler({});
        TFileViewDlg::SetShowFileHandler({});
        FSave.reset();
        FPrompt.reset();
        UConvertGlobalStore::SessionObjectFactory = nullptr;
        TSessionTest::TearDown();
    }

    // A new wizard of `convertType` with its first page shown.
    TConvertWizard& Start(const QString& convertType) {
        FWizard.reset();
        FWizard = TConvertWizard::Create(TConvertTypeOptions::FromConvertType(convertType), &Factory());
        FWizard->Start();
        return *FWizard;
    }
    // A new wizard of the file's kind, opened at the summary page.
    TConvertWizard& Open(const QString& fileName) {
        FWizard.reset();
        FWizard = TConvertWizard::Create(TConvertWizard::TypeOptionsOfFile(fileName, Factory()), &Factory());
        FWizard->OpenSessionFile(fileName);
        return *FWizard;
    }
    TConvertWizard& Wizard() { return *FWizard; }
    TWizardDlg* Current() { return FWizard->CurrentPage(); }

    template <class T>
    static T* Find(QWidget* page, const char* name) {
        T* control = page ? page->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A mouse click on the button `name` of the page on screen.
    void Click(const char* name, QWidget* page = nullptr) {
        auto* button = Find<QAbstractButton>(page ? page : Current(), name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Next() { Click("btnNext"); }
    void Back() { Click("btnBack"); }
    // Chooses `text` in the drop-down `name` of the page on screen.
    void Choose(const char* name, const QString& text, QWidget* page = nullptr) {
        auto* list = Find<QComboBox>(page ? page : Current(), name);
        ASSERT_NE(list, nullptr);
        const int at = list->findText(text, Qt::MatchExactly);
        ASSERT_GE(at, 0) << name << " has no " << text.toStdString();
        list->setCurrentIndex(at);
    }
    QString Text(const char* name, QWidget* page = nullptr) {
        QWidget* control = Find<QWidget>(page ? page : Current(), name);
        if (auto* list = qobject_cast<QComboBox*>(control))
            return list->currentText();
        if (auto* editor = qobject_cast<QPlainTextEdit*>(control))
            return editor->toPlainText();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return button->text();
        if (auto* file = qobject_cast<TFileNameEdit*>(control))
            return file->Text();
        return control ? control->property("text").toString() : QString();
    }
    // The texts of column `column` of a grid, row by row.
    static QStringList Column(QTableWidget* grid, int column) {
        QStringList texts;
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return texts;
    }
    static QStringList Headers(QTableWidget* grid) {
        QStringList texts;
        for (int c = 0; grid && c < grid->columnCount(); ++c)
            texts << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
        return texts;
    }
    QStringList OutputLines() {
        auto* memo = Find<QPlainTextEdit>(Wizard().ConvertPage(), "memOutput");
        return memo ? memo->toPlainText().split(QLatin1Char('\n')) : QStringList();
    }

    // Messages and errors shown, questions asked, and the answer to every question.
    QStringList Messages;
    QStringList Questions;
    bool AnswerYes = false;
    // Questions with a Cancel button are answered Cancel while this is set.
    bool AnswerCancel = false;
    // The save dialog's labels, and the name it answers with (Cancel while empty).
    QStringList SaveRequests;
    QString SaveAs;
    // What the data windows were asked to show.
    QStringList Shown;

private:
    std::unique_ptr<TUserPromptScope> FPrompt;
    std::unique_ptr<TSessionSaveDialogScope> FSave;
    std::unique_ptr<TConvertWizard> FWizard;
};
