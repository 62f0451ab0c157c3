#pragma once

#include <QString>
#include <functional>

class QWidget;

// The entry point through which the main window starts the copy wizard. The wizard layer installs
// the runner at start-up (`SetRunner`); the main window only names the session kind ("TableToTable",
// "QueryToTable", "TableSetToTableSet", "TableSetToTable") and, to open a saved session, its file.
class TConvertWizardLauncher {
public:
    // Runs the wizard of `convertType` modally over `parent`: from its first page when `sessionFile` is
    // empty, else on the loaded file from its summary page.
    using TRunner = std::function<void(const QString& convertType, const QString& sessionFile, QWidget* parent)>;

    static void SetRunner(TRunner runner);
    static bool HasRunner();
    // Runs the installed wizard; without one, the person is told that the wizard is missing.
    static void Run(const QString& convertType, const QString& sessionFile, QWidget* parent);
};
