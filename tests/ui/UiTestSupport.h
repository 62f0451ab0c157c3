#pragma once

#include "common/BwDatabaseFixture.h"

#include "platform/UUserPrompt.h"
#include "ui/UUiDialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class TDBObjectFactory;

// What the windows said to the person, and the answers a test gives instead of a person: messages and
// errors are recorded, questions answered `ConfirmAnswer`, file dialogs and value prompts answered
// from queues (an empty queue cancels).
struct TUiRecorder {
    QStringList Messages;
    QStringList Errors;
    bool ConfirmAnswer = true;
    QStringList Confirmations;
    QStringList OpenFiles;
    QStringList SaveFiles;
    QStringList Answers;
    QStringList Prompts;
    // Questions with three buttons (Save/Discard/Cancel, Yes/No/Cancel) and the answer to each.
    QStringList ThreeWayQuestions;
    TUserPrompt::TAnswer ThreeWayAnswer = TUserPrompt::TAnswer::Cancel;

    TUiRecorder();
    ~TUiRecorder();

private:
    std::unique_ptr<TUserPromptScope> FPrompt;
    std::unique_ptr<TUiDialogsScope> FDialogs;
};

// Runs `step` once the next modal window is up (a dialog's exec), with that window.
void WhenModal(std::function<void(QWidget* modal)> step);

// Waits, handling events, until `done` is true; fails the test after a generous limit.
bool WaitFor(const std::function<bool()>& done, int limitMs = 120000);

// A database object of the test database's type, connected to it (the window classes work on them).
std::unique_ptr<TDBObjectFactory> ConnectedDatabase(const TUniConnection& settings);

// Registers the window classes once.
void RegisterWindowClassesForTests();
