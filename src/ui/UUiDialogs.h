#pragma once

#include <QString>
#include <functional>

class QWidget;

// The standard dialogs the windows ask the person through: file dialogs and the value prompt. Tests
// install a handler that answers instead of a person; without one the platform's dialogs show.
// Messages and questions go through `TUserPrompt` (platform/UUserPrompt.h).
class TUiDialogs {
public:
    struct THandler {
        // The file to open or save; empty when cancelled. `filter` is in the "Text (*.x)|*.x" form.
        std::function<QString(const QString& filter, const QString& defaultExt)> OpenFileName;
        std::function<QString(const QString& filter, const QString& defaultExt)> SaveFileName;
        // The answer to a value prompt; false when cancelled.
        std::function<bool(const QString& title, const QString& prompt, QString& value)> AskText;
    };

    // With `mustExist` off, a file that does not exist yet may be named (a new database file).
    static QString OpenFileName(QWidget* parent, const QString& filter, const QString& defaultExt,
                                bool mustExist = true);
    static QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt);
    static bool AskText(QWidget* parent, const QString& title, const QString& prompt, QString& value);

    // "Sql File (*.sql)|*.sql" as Qt's filter: the descriptions joined by ";;".
    static QString QtFilter(const QString& filter);

    static void SetHandler(THandler handler);
    static const THandler& Handler();

    // The windowed run's message boxes for `TUserPrompt`, and the box for errors nothing handled: its
    // text can be selected and copied (Ctrl+C copies all of it).
    static void InstallMessageBoxes();
    static void ShowErrorBox(QWidget* parent, const QString& text);
};

// Installs a handler while the scope lives (tests).
class TUiDialogsScope {
public:
    explicit TUiDialogsScope(TUiDialogs::THandler handler);
    ~TUiDialogsScope();
    TUiDialogsScope(const TUiDialogsScope&) = delete;
    TUiDialogsScope& operator=(const TUiDialogsScope&) = delete;

private:
    TUiDialogs::THandler FPrevious;
};
