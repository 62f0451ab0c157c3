#pragma once

#include <QString>
#include <functional>

// Questions and messages for the person at the screen, asked by layers that have no window of their
// own (a logon that must be confirmed, an error that must be shown). The windowed run installs a
// handler; without one (command-line runs, tests) a message is logged on "Global" at error level and
// every question is answered "no".
class TUserPrompt {
public:
    // The answer to a question with three buttons.
    enum class TAnswer { Yes, No, Cancel };
    // The buttons of such a question: Yes, No and Cancel; or Save, Discard and Cancel (answered Yes,
    // No and Cancel).
    enum class TChoices { YesNoCancel, SaveDiscardCancel };

    struct THandler {
        // A plain message box with an OK button.
        std::function<void(const QString& text)> ShowMessage;
        // An error message box with an OK button.
        std::function<void(const QString& text)> ShowError;
        // A confirmation box with OK and Cancel; true for OK.
        std::function<bool(const QString& text)> Confirm;
        // A question with the buttons Yes and No; true for Yes. Without it the question goes to
        // `Confirm`.
        std::function<bool(const QString& text)> Ask;
        // A question with three buttons. Without it the question goes to `Ask`, whose no is No:
        // a window that needs Cancel installs this.
        std::function<TAnswer(const QString& text, TChoices choices)> AskThreeWay;
    };

    static void ShowMessage(const QString& text);
    static void ShowError(const QString& text);
    static bool Confirm(const QString& text);
    static bool Ask(const QString& text);
    static TAnswer AskThreeWay(const QString& text, TChoices choices);

    static void SetHandler(THandler handler);
    static const THandler& Handler();
};

// Installs a handler while the scope lives (tests).
class TUserPromptScope {
public:
    explicit TUserPromptScope(TUserPrompt::THandler handler);
    ~TUserPromptScope();
    TUserPromptScope(const TUserPromptScope&) = delete;
    TUserPromptScope& operator=(const TUserPromptScope&) = delete;

private:
    TUserPrompt::THandler FPrevious;
};
