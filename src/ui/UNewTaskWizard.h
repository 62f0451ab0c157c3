#pragma once

#include "automation/UTaskScheduler.h"

#include <QWizard>
#include <memory>

namespace Ui {
class TNewTaskWizard;
}

// "Scheduled task wizard": the program to run, the task's name and trigger type, the trigger's
// details and the account; "&Finish" saves the task through the scheduler. It starts with the running
// program, the current user as creator and account, and the current date and time. Opened for an
// existing task (`LoadTask`) it edits that task: the name stays and Finish replaces it without asking.
class TNewTaskWizard : public QWizard {
    Q_OBJECT
public:
    enum TPage { ProgramPage, NamePage, TriggerPage, AccountPage };

    explicit TNewTaskWizard(TTaskScheduler& scheduler, QWidget* parent = nullptr);
    ~TNewTaskWizard() override;

    // The program to run (a batch file); its folder becomes the working folder and its base name the
    // task name while those are empty.
    void SetApplication(const QString& file);
    void LoadTask(const TScheduledTask& task);
    // The task as the pages describe it.
    TScheduledTask TaskFromPages() const;
    // The trigger types offered, in the order of the list.
    QList<TTaskTriggerType> OfferedTypes() const { return FTypes; }
    void SetTriggerType(TTaskTriggerType type);

    int nextId() const override;
    bool validateCurrentPage() override;

private:
    TTaskTrigger TriggerFromPages() const;
    void ShowTrigger(const TTaskTrigger& trigger);
    void UpdateTriggerPage();
    void UpdateAccount();
    // Asks before an existing task is replaced, then saves. False when nothing was saved.
    bool Save();

    std::unique_ptr<Ui::TNewTaskWizard> ui;
    TTaskScheduler& FScheduler;
    QList<TTaskTriggerType> FTypes;
    bool FEditing = false;
};
