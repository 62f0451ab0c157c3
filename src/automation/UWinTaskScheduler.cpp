#include "automation/UWinTaskScheduler.h"

#ifdef Q_OS_WIN

#include "core/UExceptions.h"

#include <algorithm>

// Windows headers come after Qt's; taskschd.h declares the Task Scheduler 2.0 interfaces, and the
// CLSID and IIDs used here are defined in taskschd.lib (libtaskschd.a with MinGW).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

namespace {
// Releases a COM interface at the end of its scope.
template <class T>
class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() {
        if (FPtr)
            FPtr->Release();
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    T** operator&() { return &FPtr; }
    T* operator->() const { return FPtr; }
    T* get() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};

// A BSTR made from a QString, freed at the end of its scope.
class TBstr {
public:
    explicit TBstr(const QString& text)
        : FText(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()))) {}
    ~TBstr() { SysFreeString(FText); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    operator BSTR() const { return FText; }

private:
    BSTR FText;
};

// Takes a BSTR the scheduler returned.
QString Take(BSTR text) {
    QString result = text ? QString::fromWCharArray(text, int(SysStringLen(text))) : QString();
    SysFreeString(text);
    return result;
}

QString ErrorText(HRESULT hr) {
    wchar_t* buffer = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, DWORD(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = size ? QString::fromWCharArray(buffer, int(size)).trimmed()
                        : QStringLiteral("error 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
    if (buffer)
        LocalFree(buffer);
    return text;
}

void Check(HRESULT hr, const char* operation) {
    if (FAILED(hr))
        throw Exception(QStringLiteral("Task Scheduler, %1: %2").arg(QLatin1String(operation), ErrorText(hr)));
}

// A VARIANT that holds nothing, or a string.
struct TVariant {
    VARIANT Value;
    TVariant() { VariantInit(&Value); }
    explicit TVariant(const QString& text) {
        VariantInit(&Value);
        if (!text.isEmpty()) {
            Value.vt = VT_BSTR;
            Value.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
        }
    }
    explicit TVariant(long number) {
        VariantInit(&Value);
        Value.vt = VT_I4;
        Value.lVal = number;
    }
    ~TVariant() { VariantClear(&Value); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
};

QDateTime FromDate(DATE date) {
    SYSTEMTIME st{};
    if (date == 0 || !VariantTimeToSystemTime(date, &st))
        return {};
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond));
}

// The scheduler's time text: local time without a zone, so the task follows the computer's clock.
QString Boundary(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString StateText(TASK_STATE state) {
    switch (state) {
    case TASK_STATE_DISABLED: return QStringLiteral("Disabled");
    case TASK_STATE_QUEUED: return QStringLiteral("Queued");
    case TASK_STATE_READY: return QStringLiteral("Ready");
    case TASK_STATE_RUNNING: return QStringLiteral("Running");
    default: return QStringLiteral("Unknown");
    }
}

// Our week days (bit 0 Monday ... bit 6 Sunday) and the scheduler's (bit 0 Sunday ... bit 6 Saturday).
short ToSchedulerDays(int days) { return short(((days << 1) & 0x7E) | ((days >> 6) & 1)); }
int FromSchedulerDays(short days) { return ((days >> 1) & 0x3F) | ((days & 1) << 6); }

template <class T>
void Query(ITrigger* trigger, REFIID iid, TComPtr<T>& result) {
    Check(trigger->QueryInterface(iid, reinterpret_cast<void**>(&result)), "QueryInterface");
}

TTaskTrigger ReadTrigger(ITrigger* trigger) {
    TTaskTrigger result;
    TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_TIME;
    trigger->get_Type(&type);
    BSTR start = nullptr;
    if (SUCCEEDED(trigger->get_StartBoundary(&start)))
        result.Start = QDateTime::fromString(Take(start).left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    switch (type) {
    case TASK_TRIGGER_TIME: result.Type = TTaskTriggerType::OneTime; break;
    case TASK_TRIGGER_DAILY: {
        result.Type = TTaskTriggerType::Daily;
        TComPtr<IDailyTrigger> daily;
        Query(trigger, IID_IDailyTrigger, daily);
        short interval = 1;
        daily->get_DaysInterval(&interval);
        result.DaysInterval = interval;
        break;
    }
    case TASK_TRIGGER_WEEKLY: {
        result.Type = TTaskTriggerType::Weekly;
        TComPtr<IWeeklyTrigger> weekly;
        Query(trigger, IID_IWeeklyTrigger, weekly);
        short interval = 1, days = 0;
        weekly->get_WeeksInterval(&interval);
        weekly->get_DaysOfWeek(&days);
        result.WeeksInterval = interval;
        result.WeekDays = FromSchedulerDays(days);
        break;
    }
    case TASK_TRIGGER_MONTHLY: {
        result.Type = TTaskTriggerType::Monthly;
        TComPtr<IMonthlyTrigger> monthly;
        Query(trigger, IID_IMonthlyTrigger, monthly);
        long days = 1;
        short months = 0xFFF;
        monthly->get_DaysOfMonth(&days);
        monthly->get_MonthsOfYear(&months);
        for (int d = 0; d < 31; ++d)
            if (days & (1L << d)) {
                result.MonthDay = d + 1;
                break;
            }
        result.Months = months;
        break;
    }
    case TASK_TRIGGER_MONTHLYDOW: {
        result.Type = TTaskTriggerType::Monthly;
        result.ByWeekDay = true;
        TComPtr<IMonthlyDOWTrigger> monthly;
        Query(trigger, IID_IMonthlyDOWTrigger, monthly);
        short days = 0, weeks = 0, months = 0xFFF;
        VARIANT_BOOL last = VARIANT_FALSE;
        monthly->get_DaysOfWeek(&days);
        monthly->get_WeeksOfMonth(&weeks);
        monthly->get_MonthsOfYear(&months);
        monthly->get_RunOnLastWeekOfMonth(&last);
        const int ours = FromSchedulerDays(days);
        for (int d = 0; d < 7; ++d)
            if (ours & (1 << d)) {
                result.MonthWeekDay = d + 1;
                break;
            }
        result.WeekOfMonth = 5;
        if (last != VARIANT_TRUE)
            for (int w = 0; w < 4; ++w)
                if (weeks & (1 << w)) {
                    result.WeekOfMonth = w + 1;
                    break;
                }
        result.Months = months;
        break;
    }
    case TASK_TRIGGER_BOOT: result.Type = TTaskTriggerType::AtStartup; break;
    case TASK_TRIGGER_LOGON: result.Type = TTaskTriggerType::AtLogon; break;
    case TASK_TRIGGER_IDLE: result.Type = TTaskTriggerType::OnIdle; break;
    case TASK_TRIGGER_SESSION_STATE_CHANGE: {
        TComPtr<ISessionStateChangeTrigger> session;
        Query(trigger, IID_ISessionStateChangeTrigger, session);
        TASK_SESSION_STATE_CHANGE_TYPE change = TASK_CONSOLE_CONNECT;
        session->get_StateChange(&change);
        result.Type = change == TASK_SESSION_LOCK      ? TTaskTriggerType::OnWorkstationLock
                      : change == TASK_SESSION_UNLOCK  ? TTaskTriggerType::OnWorkstationUnlock
                      : change == TASK_CONSOLE_DISCONNECT || change == TASK_REMOTE_DISCONNECT
                          ? TTaskTriggerType::OnSessionDisconnect
                          : TTaskTriggerType::OnSessionConnect;
        break;
    }
    default: result.Type = TTaskTriggerType::OneTime; break;
    }
    return result;
}

void AddTrigger(ITriggerCollection* triggers, const TTaskTrigger& t, const QString& user) {
    TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_TIME;
    switch (t.Type) {
    case TTaskTriggerType::OneTime: type = TASK_TRIGGER_TIME; break;
    case TTaskTriggerType::Daily: type = TASK_TRIGGER_DAILY; break;
    case TTaskTriggerType::Weekly: type = TASK_TRIGGER_WEEKLY; break;
    case TTaskTriggerType::Monthly: type = t.ByWeekDay ? TASK_TRIGGER_MONTHLYDOW : TASK_TRIGGER_MONTHLY; break;
    case TTaskTriggerType::AtStartup: type = TASK_TRIGGER_BOOT; break;
    case TTaskTriggerType::AtLogon: type = TASK_TRIGGER_LOGON; break;
    case TTaskTriggerType::OnIdle: type = TASK_TRIGGER_IDLE; break;
    default: type = TASK_TRIGGER_SESSION_STATE_CHANGE; break;
    }
    TComPtr<ITrigger> trigger;
    Check(triggers->Create(type, &trigger), "ITriggerCollection.Create");
    Check(trigger->put_StartBoundary(TBstr(Boundary(t.Start))), "ITrigger.put_StartBoundary");
    switch (t.Type) {
    case TTaskTriggerType::Daily: {
        TComPtr<IDailyTrigger> daily;
        Query(trigger.get(), IID_IDailyTrigger, daily);
        Check(daily->put_DaysInterval(short(t.DaysInterval)), "IDailyTrigger.put_DaysInterval");
        if (t.Repeat) {
            // Repeated through the rest of the start day.
            TComPtr<IRepetitionPattern> repetition;
            Check(trigger->get_Repetition(&repetition), "ITrigger.get_Repetition");
            const int minutes = t.RepeatInterval * (t.RepeatUnit == TTaskRepeatUnit::Hours ? 60 : 1);
            const int rest = 24 * 60 - (t.Start.time().hour() * 60 + t.Start.time().minute());
            Check(repetition->put_Interval(TBstr(QStringLiteral("PT%1M").arg(minutes))), "put_Interval");
            Check(repetition->put_Duration(TBstr(QStringLiteral("PT%1M").arg(std::max(rest, minutes)))),
                  "put_Duration");
        }
        break;
    }
    case TTaskTriggerType::Weekly: {
        TComPtr<IWeeklyTrigger> weekly;
        Query(trigger.get(), IID_IWeeklyTrigger, weekly);
        Check(weekly->put_WeeksInterval(short(t.WeeksInterval)), "IWeeklyTrigger.put_WeeksInterval");
        Check(weekly->put_DaysOfWeek(ToSchedulerDays(t.WeekDays)), "IWeeklyTrigger.put_DaysOfWeek");
        break;
    }
    case TTaskTriggerType::Monthly:
        if (t.ByWeekDay) {
            TComPtr<IMonthlyDOWTrigger> monthly;
            Query(trigger.get(), IID_IMonthlyDOWTrigger, monthly);
            Check(monthly->put_DaysOfWeek(ToSchedulerDays(1 << (t.MonthWeekDay - 1))), "put_DaysOfWeek");
            if (t.WeekOfMonth >= 5)
                Check(monthly->put_RunOnLastWeekOfMonth(VARIANT_TRUE), "put_RunOnLastWeekOfMonth");
            else
                Check(monthly->put_WeeksOfMonth(short(1 << (t.WeekOfMonth - 1))), "put_WeeksOfMonth");
            Check(monthly->put_MonthsOfYear(short(t.Months)), "put_MonthsOfYear");
        } else {
            TComPtr<IMonthlyTrigger> monthly;
            Query(trigger.get(), IID_IMonthlyTrigger, monthly);
            Check(monthly->put_DaysOfMonth(long(1L << (t.MonthDay - 1))), "put_DaysOfMonth");
            Check(monthly->put_MonthsOfYear(short(t.Months)), "put_MonthsOfYear");
        }
        break;
    case TTaskTriggerType::AtLogon: {
        TComPtr<ILogonTrigger> logon;
        Query(trigger.get(), IID_ILogonTrigger, logon);
        Check(logon->put_UserId(TBstr(user)), "ILogonTrigger.put_UserId");
        break;
    }
    case TTaskTriggerType::OnSessionConnect:
    case TTaskTriggerType::OnSessionDisconnect:
    case TTaskTriggerType::OnWorkstationLock:
    case TTaskTriggerType::OnWorkstationUnlock: {
        TComPtr<ISessionStateChangeTrigger> session;
        Query(trigger.get(), IID_ISessionStateChangeTrigger, session);
        const TASK_SESSION_STATE_CHANGE_TYPE change =
            t.Type == TTaskTriggerType::OnSessionConnect      ? TASK_CONSOLE_CONNECT
            : t.Type == TTaskTriggerType::OnSessionDisconnect ? TASK_CONSOLE_DISCONNECT
            : t.Type == TTaskTriggerType::OnWorkstationLock   ? TASK_SESSION_LOCK
                                                              : TASK_SESSION_UNLOCK;
        Check(session->put_StateChange(change), "put_StateChange");
        Check(session->put_UserId(TBstr(user)), "put_UserId");
        break;
    }
    default: break;
    }
}
} // namespace

TWinTaskScheduler::TWinTaskScheduler() {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: already initialised on this thread, to be balanced all the same; RPC_E_CHANGED_MODE: the
    // thread runs another model, which the scheduler's interfaces work in too.
    FUninitialize = SUCCEEDED(init);
    Check(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                           reinterpret_cast<void**>(&FService)),
          "CoCreateInstance");
    TVariant none1, none2, none3, none4;
    Check(FService->Connect(none1.Value, none2.Value, none3.Value, none4.Value), "ITaskService.Connect");
    Check(FService->GetFolder(TBstr(QStringLiteral("\\")), &FRoot), "ITaskService.GetFolder");
}

TWinTaskScheduler::~TWinTaskScheduler() {
    if (FRoot)
        FRoot->Release();
    if (FService)
        FService->Release();
    if (FUninitialize)
        CoUninitialize();
}

QString TWinTaskScheduler::ComputerName() const {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? QString::fromWCharArray(name, int(size)) : QString();
}

QString TWinTaskScheduler::CurrentUser() const {
    const QString domain = qEnvironmentVariable("USERDOMAIN");
    const QString user = qEnvironmentVariable("USERNAME");
    return domain.isEmpty() ? user : domain + QLatin1Char('\\') + user;
}

void TWinTaskScheduler::Refresh() {
    FTasks.clear();
    TComPtr<IRegisteredTaskCollection> collection;
    Check(FRoot->GetTasks(TASK_ENUM_HIDDEN, &collection), "ITaskFolder.GetTasks");
    LONG count = 0;
    Check(collection->get_Count(&count), "IRegisteredTaskCollection.get_Count");
    for (LONG i = 1; i <= count; ++i) {
        TComPtr<IRegisteredTask> registered;
        TVariant index(long{i});
        if (FAILED(collection->get_Item(index.Value, &registered)))
            continue;
        TScheduledTask task;
        BSTR text = nullptr;
        if (SUCCEEDED(registered->get_Name(&text)))
            task.Name = Take(text);
        DATE date = 0;
        if (SUCCEEDED(registered->get_NextRunTime(&date)))
            task.NextRunTime = FromDate(date);
        if (SUCCEEDED(registered->get_LastRunTime(&date)))
            task.MostRecentRunTime = FromDate(date);
        TASK_STATE state = TASK_STATE_UNKNOWN;
        registered->get_State(&state);
        task.Status = StateText(state);
        TComPtr<ITaskDefinition> definition;
        if (SUCCEEDED(registered->get_Definition(&definition))) {
            TComPtr<IRegistrationInfo> info;
            if (SUCCEEDED(definition->get_RegistrationInfo(&info))) {
                if (SUCCEEDED(info->get_Author(&text)))
                    task.Creator = Take(text);
                if (SUCCEEDED(info->get_Description(&text)))
                    task.Comment = Take(text);
            }
            TComPtr<IActionCollection> actions;
            TComPtr<IAction> action;
            TComPtr<IExecAction> exec;
            if (SUCCEEDED(definition->get_Actions(&actions)) && SUCCEEDED(actions->get_Item(1, &action)) &&
                SUCCEEDED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&exec)))) {
                if (SUCCEEDED(exec->get_Path(&text)))
                    task.ApplicationName = Take(text);
                if (SUCCEEDED(exec->get_Arguments(&text)))
                    task.Parameters = Take(text);
                if (SUCCEEDED(exec->get_WorkingDirectory(&text)))
                    task.WorkingDirectory = Take(text);
            } else {
                task.Editable = false;
            }
            TComPtr<IPrincipal> principal;
            if (SUCCEEDED(definition->get_Principal(&principal))) {
                if (SUCCEEDED(principal->get_UserId(&text)))
                    task.AccountName = Take(text);
                TASK_RUNLEVEL_TYPE level = TASK_RUNLEVEL_LUA;
                principal->get_RunLevel(&level);
                task.RunWithHighestPrivileges = level == TASK_RUNLEVEL_HIGHEST;
            }
            TComPtr<ITriggerCollection> triggers;
            LONG triggerCount = 0;
            if (SUCCEEDED(definition->get_Triggers(&triggers)) && SUCCEEDED(triggers->get_Count(&triggerCount)))
                for (LONG t = 1; t <= triggerCount; ++t) {
                    TComPtr<ITrigger> trigger;
                    if (SUCCEEDED(triggers->get_Item(t, &trigger)))
                        task.Triggers << ReadTrigger(trigger.get());
                }
        }
        QStringList schedule;
        for (const TTaskTrigger& trigger : task.Triggers)
            schedule << trigger.Describe();
        task.ScheduleText = schedule.join(QStringLiteral("; "));
        FTasks << task;
    }
}

void TWinTaskScheduler::SaveTask(const TScheduledTask& task) {
    TComPtr<ITaskDefinition> definition;
    Check(FService->NewTask(0, &definition), "ITaskService.NewTask");
    TComPtr<IRegistrationInfo> info;
    Check(definition->get_RegistrationInfo(&info), "get_RegistrationInfo");
    Check(info->put_Author(TBstr(task.Creator)), "put_Author");
    Check(info->put_Description(TBstr(task.Comment)), "put_Description");
    TComPtr<IPrincipal> principal;
    Check(definition->get_Principal(&principal), "get_Principal");
    Check(principal->put_RunLevel(task.RunWithHighestPrivileges ? TASK_RUNLEVEL_HIGHEST : TASK_RUNLEVEL_LUA),
          "put_RunLevel");
    TComPtr<ITriggerCollection> triggers;
    Check(definition->get_Triggers(&triggers), "get_Triggers");
    for (const TTaskTrigger& trigger : task.Triggers)
        AddTrigger(triggers.get(), trigger, task.AccountName);
    TComPtr<IActionCollection> actions;
    Check(definition->get_Actions(&actions), "get_Actions");
    TComPtr<IAction> action;
    Check(actions->Create(TASK_ACTION_EXEC, &action), "IActionCollection.Create");
    TComPtr<IExecAction> exec;
    Check(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&exec)), "QueryInterface");
    Check(exec->put_Path(TBstr(task.ApplicationName)), "put_Path");
    Check(exec->put_Arguments(TBstr(task.Parameters)), "put_Arguments");
    Check(exec->put_WorkingDirectory(TBstr(task.WorkingDirectory)), "put_WorkingDirectory");
    // With a password the task runs whether or not the user is logged on; the system account runs as a
    // service; otherwise it runs in the user's session when the user is logged on.
    const bool system = task.AccountName.compare(QStringLiteral("SYSTEM"), Qt::CaseInsensitive) == 0 ||
                        task.AccountName.endsWith(QStringLiteral("\\SYSTEM"), Qt::CaseInsensitive);
    const TASK_LOGON_TYPE logon = system                   ? TASK_LOGON_SERVICE_ACCOUNT
                                  : !task.Password.isEmpty() ? TASK_LOGON_PASSWORD
                                                             : TASK_LOGON_INTERACTIVE_TOKEN;
    TVariant user(task.AccountName), password(system ? QString() : task.Password), sddl;
    TComPtr<IRegisteredTask> registered;
    Check(FRoot->RegisterTaskDefinition(TBstr(task.Name), definition.get(), TASK_CREATE_OR_UPDATE, user.Value,
                                        password.Value, logon, sddl.Value, &registered),
          "ITaskFolder.RegisterTaskDefinition");
    Refresh();
}

void TWinTaskScheduler::DeleteTask(const QString& name) {
    Check(FRoot->DeleteTask(TBstr(name), 0), "ITaskFolder.DeleteTask");
    Refresh();
}

void TWinTaskScheduler::RunTask(const QString& name) {
    TComPtr<IRegisteredTask> registered;
    Check(FRoot->GetTask(TBstr(name), &registered), "ITaskFolder.GetTask");
    TComPtr<IRunningTask> running;
    TVariant none;
    Check(registered->Run(none.Value, &running), "IRegisteredTask.Run");
}

#endif
