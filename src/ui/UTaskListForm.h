#pragma once

#include "automation/UTaskScheduler.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TTaskListForm;
}

class QLabel;
class QMenu;

// "Task Scheduler (Kestrelo Software)": the scheduled tasks of the computer, one row each, with New
// Task, Run, Delete, Properties, Refresh and Close, over a task scheduler it does not own. Scheduler
// errors are shown as errors; a task that cannot be deleted is skipped without a message.
class TTaskListForm : public QDialog {
    Q_OBJECT
public:
    explicit TTaskListForm(TTaskScheduler& scheduler, QWidget* parent = nullptr);
    ~TTaskListForm() override;

    // Reloads all tasks.
    void RefreshList();
    // Opens the task wizard (with `application` as the program when given), then refreshes the list.
    void NewTask(const QString& application = QString());
    void RunSelected();
    // Asks, then deletes every selected task by name, from the last row to the first.
    void DeleteSelected();
    // Opens the selected task in the wizard for editing.
    void ShowProperties();
    QStringList SelectedNames() const;
    // The menu of the selection's actions, or of New Task and Refresh over an empty place.
    std::unique_ptr<QMenu> ContextMenu(bool overRow);

    // "Never" for a task without that time.
    static QString TimeText(const QDateTime& time);

    // Makes the main window's task list entry open this window over the platform's scheduler (or the
    // scheduler `factory` makes).
    using TSchedulerFactory = std::function<std::unique_ptr<TTaskScheduler>()>;
    static void InstallLauncher(TSchedulerFactory factory = {});

private:
    void UpdateButtons();
    // Runs `action`, showing a scheduler error as an error message; false when it failed.
    bool Guarded(const std::function<void()>& action);

    std::unique_ptr<Ui::TTaskListForm> ui;
    TTaskScheduler& FScheduler;
    // Why the tasks will not run, above the list; hidden when nothing is known against them.
    QLabel* FWarning = nullptr;
};
