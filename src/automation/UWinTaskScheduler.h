#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "automation/UTaskScheduler.h"

struct ITaskService;
struct ITaskFolder;

// The tasks of the Windows Task Scheduler's root folder, through its COM interface (Task Scheduler
// 2.0, Windows Vista and later). The object initialises COM on the calling thread for its lifetime.
// Every scheduler error is raised as `Exception` with the system's text for its result code.
class TWinTaskScheduler : public TTaskScheduler {
public:
    TWinTaskScheduler();
    ~TWinTaskScheduler() override;
    TWinTaskScheduler(const TWinTaskScheduler&) = delete;
    TWinTaskScheduler& operator=(const TWinTaskScheduler&) = delete;

    void Refresh() override;
    QList<TScheduledTask> Tasks() const override { return FTasks; }
    QString ComputerName() const override;
    QString CurrentUser() const override;
    QList<TTaskTriggerType> TriggerTypes() const override { return TTaskTrigger::AllTypes(); }
    bool HasAccounts() const override { return true; }

    // Registers the task with "create or update": an existing task of the name gets the new definition.
    void SaveTask(const TScheduledTask& task) override;
    void DeleteTask(const QString& name) override;
    void RunTask(const QString& name) override;

private:
    ITaskService* FService = nullptr;
    ITaskFolder* FRoot = nullptr;
    bool FUninitialize = false;
    QList<TScheduledTask> FTasks;
};

#endif
