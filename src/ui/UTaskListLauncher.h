#pragma once

#include <QString>
#include <functional>

class QWidget;

// The entry point through which the main window opens the scheduled task list modally. The layer of
// the task list installs the runner at start-up; `batchFile`, when not empty, is the batch file for
// which a new task is prepared first.
class TTaskListLauncher {
public:
    using TRunner = std::function<void(const QString& batchFile, QWidget* parent)>;

    static void SetRunner(TRunner runner);
    static bool HasRunner();
    // Runs the installed task list; without one, the person is told that it is missing.
    static void Run(const QString& batchFile, QWidget* parent);
};
