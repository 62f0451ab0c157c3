#include "UiTestSupport.h"

#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "db/UUniConnection.h"
#include "ui/UWindowedRun.h"

#include <QElapsedTimer>

TUiRecorder::TUiRecorder() {
    TUserPrompt::THandler prompt;
    prompt.ShowMessage = [this](const QString& text) { Messages << text; };
    prompt.ShowError = [this](const QString& text) { Errors << text; };
    prompt.Confirm = [this](const QString& text) {
        Confirmations << text;
        return ConfirmAnswer;
    };
    prompt.AskThreeWay = [this](const QString& text, TUserPrompt::TChoices) {
        ThreeWayQuestions << text;
        return ThreeWayAnswer;
    };
    FPrompt = std::make_unique<TUserPromptScope>(prompt);
    TUiDialogs::THandler dialogs;
    dialogs.OpenFileName = [this](const QString&, const QString&) {
        return OpenFiles.isEmpty() ? QString() : OpenFiles.takeFirst();
    };
    dialogs.SaveFileName = [this](const QString&, const QString&) {
        return SaveFiles.isEmpty() ? QString() : SaveFiles.takeFirst();
    };
    dialogs.AskText = [this](const QString&, const QString& prompt, QString& value) {
        Prompts << prompt;
        if (Answers.isEmpty())
            return false;
        value = Answers.takeFirst();
        return true;
    };
    FDialogs = std::make_unique<TUiDialogsScope>(dialogs);
}

TUiRecorder::~TUiRecorder() = default;

void WhenModal(std::function<void(QWidget* modal)> step) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            step(modal);
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

bool WaitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

std::unique_ptr<TDBObjectFactory> ConnectedDatabase(const TUniConnection& settings) {
    auto db = std::make_unique<TDBObjectFactory>(UDBTypeKeys::ProviderNameToKey(settings.ProviderName));
    TUniConnection* c = db->Connection();
    c->Server = settings.Server;
    c->Port = settings.Port;
    c->Database = settings.Database;
    c->Username = settings.Username;
    c->Password = settings.Password;
    c->SpecificOptions = settings.SpecificOptions;
    c->Connect();
    return db;
}

void RegisterWindowClassesForTests() { TWindowedRun::RegisterClasses(); }
