#include "ui/UNewTaskWizard.h"

#include "core/UExceptions.h"
#include "platform/UUserPrompt.h"
#include "ui/UUiDialogs.h"
#include "ui_UNewTaskWizard.h"
#include "wizard/UHelp.h"

#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
bool HasDetails(TTaskTriggerType type) {
    return type == TTaskTriggerType::OneTime || type == TTaskTriggerType::Daily ||
           type == TTaskTriggerType::Weekly || type == TTaskTriggerType::Monthly;
}
} // namespace

TNewTaskWizard::TNewTaskWizard(TTaskScheduler& scheduler, QWidget* parent)
    : QWizard(parent), ui(new Ui::TNewTaskWizard), FScheduler(scheduler), FTypes(scheduler.TriggerTypes()) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::TaskWizard);
    setButtonText(QWizard::FinishButton, QStringLiteral("&Finish"));
    setOption(QWizard::NoBackButtonOnStartPage);
    ui->edtPassword->setEchoMode(QLineEdit::Password);
    ui->edtConfirmPassword->setEchoMode(QLineEdit::Password);
    for (TTaskTriggerType type : FTypes)
        ui->lstTriggerType->addItem(TTaskTrigger::TypeText(type));
    ui->lstTriggerType->setCurrentRow(0);

    const QString user = scheduler.CurrentUser();
    ui->edtCreator->setText(user);
    ui->edtUserName->setText(user);
    ui->edtApplication->setText(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    TTaskTrigger start;
    const QDateTime now = QDateTime::currentDateTime();
    start.Start = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    start.WeekDays = 1 << (now.date().dayOfWeek() - 1);
    start.MonthDay = now.date().day();
    ShowTrigger(start);
    UpdateAccount();
    // The last page says so when the scheduler will not run the task being made.
    const QString reason = scheduler.CannotRunReason();
    auto* warning = new QLabel(reason, ui->pgAccount);
    warning->setObjectName(QStringLiteral("lblSchedulerWarning"));
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    warning->setVisible(!reason.isEmpty());
    ui->layAccount->addWidget(warning, ui->layAccount->rowCount(), 0, 1, ui->layAccount->columnCount());

    connect(ui->lstTriggerType, &QListWidget::currentRowChanged, this, [this] { UpdateTriggerPage(); });
    connect(ui->chkSystemAccount, &QCheckBox::toggled, this, [this] { UpdateAccount(); });
    connect(ui->rbEveryDay, &QRadioButton::toggled, this, [this] { ui->spnDays->setEnabled(ui->rbEveryNDays->isChecked()); });
    connect(ui->chkRepeat, &QCheckBox::toggled, this, [this](bool on) {
        ui->spnRepeat->setEnabled(on);
        ui->cmbRepeatUnit->setEnabled(on);
    });
    connect(ui->rbMonthDay, &QRadioButton::toggled, this, [this](bool byDay) {
        ui->spnMonthDay->setEnabled(byDay);
        ui->cmbWeekOfMonth->setEnabled(!byDay);
        ui->cmbWeekDay->setEnabled(!byDay);
    });
    connect(ui->btnApplication, &QToolButton::clicked, this, [this] {
        const QString file = TUiDialogs::OpenFileName(this, QStringLiteral("All files (*)|*"), QString());
        if (!file.isEmpty())
            ui->edtApplication->setText(QDir::toNativeSeparators(file));
    });
    connect(ui->btnWorkDir, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), ui->edtWorkDir->text());
        if (!folder.isEmpty())
            ui->edtWorkDir->setText(QDir::toNativeSeparators(folder));
    });
    UpdateTriggerPage();
}

TNewTaskWizard::~TNewTaskWizard() = default;

void TNewTaskWizard::SetApplication(const QString& file) {
    ui->edtApplication->setText(QDir::toNativeSeparators(file));
    const QFileInfo info(file);
    if (ui->edtWorkDir->text().isEmpty())
        ui->edtWorkDir->setText(QDir::toNativeSeparators(info.absolutePath()));
    if (ui->edtTaskName->text().isEmpty())
        ui->edtTaskName->setText(info.completeBaseName());
}

void TNewTaskWizard::SetTriggerType(TTaskTriggerType type) {
    const qsizetype row = FTypes.indexOf(type);
    if (row >= 0)
        ui->lstTriggerType->setCurrentRow(int(row));
}

void TNewTaskWizard::LoadTask(const TScheduledTask& task) {
    FEditing = true;
    setWindowTitle(task.Name);
    ui->edtApplication->setText(task.ApplicationName);
    ui->edtParameters->setText(task.Parameters);
    ui->edtWorkDir->setText(task.WorkingDirectory);
    ui->edtCreator->setText(task.Creator);
    ui->memComments->setPlainText(task.Comment);
    ui->edtTaskName->setText(task.Name);
    ui->edtTaskName->setReadOnly(true);
    if (!task.AccountName.isEmpty())
        ui->edtUserName->setText(task.AccountName);
    ui->chkHighestPrivileges->setChecked(task.RunWithHighestPrivileges);
    if (!task.Triggers.isEmpty()) {
        SetTriggerType(task.Triggers.first().Type);
        ShowTrigger(task.Triggers.first());
    }
    UpdateTriggerPage();
}

void TNewTaskWizard::ShowTrigger(const TTaskTrigger& t) {
    ui->dtpStartDate->setDate(t.Start.date());
    ui->dtpStartTime->setTime(t.Start.time());
    ui->rbEveryDay->setChecked(t.DaysInterval <= 1);
    ui->rbEveryNDays->setChecked(t.DaysInterval > 1);
    ui->spnDays->setValue(std::max(2, t.DaysInterval));
    ui->spnDays->setEnabled(t.DaysInterval > 1);
    ui->chkRepeat->setChecked(t.Repeat);
    ui->spnRepeat->setValue(t.RepeatInterval);
    ui->cmbRepeatUnit->setCurrentIndex(t.RepeatUnit == TTaskRepeatUnit::Hours ? 1 : 0);
    ui->spnRepeat->setEnabled(t.Repeat);
    ui->cmbRepeatUnit->setEnabled(t.Repeat);
    ui->spnWeeks->setValue(t.WeeksInterval);
    QCheckBox* days[] = {ui->chkMon, ui->chkTue, ui->chkWed, ui->chkThu, ui->chkFri, ui->chkSat, ui->chkSun};
    for (int i = 0; i < 7; ++i)
        days[i]->setChecked(t.WeekDays & (1 << i));
    ui->rbMonthDay->setChecked(!t.ByWeekDay);
    ui->rbMonthWeek->setChecked(t.ByWeekDay);
    ui->spnMonthDay->setValue(t.MonthDay);
    ui->spnMonthDay->setEnabled(!t.ByWeekDay);
    ui->cmbWeekOfMonth->setCurrentIndex(std::clamp(t.WeekOfMonth, 1, 5) - 1);
    ui->cmbWeekDay->setCurrentIndex(std::clamp(t.MonthWeekDay, 1, 7) - 1);
    ui->cmbWeekOfMonth->setEnabled(t.ByWeekDay);
    ui->cmbWeekDay->setEnabled(t.ByWeekDay);
    QCheckBox* months[] = {ui->chkJan, ui->chkFeb, ui->chkMar, ui->chkApr, ui->chkMay, ui->chkJun,
                           ui->chkJul, ui->chkAug, ui->chkSep, ui->chkOct, ui->chkNov, ui->chkDec};
    for (int i = 0; i < 12; ++i)
        months[i]->setChecked(t.Months & (1 << i));
}

TTaskTrigger TNewTaskWizard::TriggerFromPages() const {
    TTaskTrigger t;
    const int row = ui->lstTriggerType->currentRow();
    t.Type = row >= 0 && row < FTypes.size() ? FTypes[row] : TTaskTriggerType::OneTime;
    const QTime time = ui->dtpStartTime->time();
    t.Start = QDateTime(ui->dtpStartDate->date(), QTime(time.hour(), time.minute()));
    t.DaysInterval = ui->rbEveryNDays->isChecked() ? ui->spnDays->value() : 1;
    t.Repeat = ui->chkRepeat->isChecked();
    t.RepeatInterval = ui->spnRepeat->value();
    t.RepeatUnit = ui->cmbRepeatUnit->currentIndex() == 1 ? TTaskRepeatUnit::Hours : TTaskRepeatUnit::Minutes;
    t.WeeksInterval = ui->spnWeeks->value();
    const QCheckBox* days[] = {ui->chkMon, ui->chkTue, ui->chkWed, ui->chkThu, ui->chkFri, ui->chkSat, ui->chkSun};
    t.WeekDays = 0;
    for (int i = 0; i < 7; ++i)
        if (days[i]->isChecked())
            t.WeekDays |= 1 << i;
    t.ByWeekDay = ui->rbMonthWeek->isChecked();
    t.MonthDay = ui->spnMonthDay->value();
    t.WeekOfMonth = ui->cmbWeekOfMonth->currentIndex() + 1;
    t.MonthWeekDay = ui->cmbWeekDay->currentIndex() + 1;
    const QCheckBox* months[] = {ui->chkJan, ui->chkFeb, ui->chkMar, ui->chkApr, ui->chkMay, ui->chkJun,
                                 ui->chkJul, ui->chkAug, ui->chkSep, ui->chkOct, ui->chkNov, ui->chkDec};
    t.Months = 0;
    for (int i = 0; i < 12; ++i)
        if (months[i]->isChecked())
            t.Months |= 1 << i;
    return t;
}

TScheduledTask TNewTaskWizard::TaskFromPages() const {
    TScheduledTask task;
    task.Name = ui->edtTaskName->text().trimmed();
    task.ApplicationName = ui->edtApplication->text().trimmed();
    task.Parameters = ui->edtParameters->text();
    task.WorkingDirectory = ui->edtWorkDir->text().trimmed();
    task.Creator = ui->edtCreator->text();
    task.Comment = ui->memComments->toPlainText();
    task.AccountName = ui->chkSystemAccount->isChecked() ? QStringLiteral("SYSTEM") : ui->edtUserName->text().trimmed();
    task.Password = ui->chkSystemAccount->isChecked() ? QString() : ui->edtPassword->text();
    task.RunWithHighestPrivileges = ui->chkHighestPrivileges->isChecked();
    task.Triggers = {TriggerFromPages()};
    return task;
}

void TNewTaskWizard::UpdateTriggerPage() {
    const TTaskTrigger t = TriggerFromPages();
    switch (t.Type) {
    case TTaskTriggerType::Daily: ui->stkTrigger->setCurrentWidget(ui->pgDaily); break;
    case TTaskTriggerType::Weekly: ui->stkTrigger->setCurrentWidget(ui->pgWeekly); break;
    case TTaskTriggerType::Monthly: ui->stkTrigger->setCurrentWidget(ui->pgMonthly); break;
    default: ui->stkTrigger->setCurrentWidget(ui->pgTriggerNone); break;
    }
    ui->pgTrigger->setSubTitle(TTaskTrigger::TypeText(t.Type));
}

void TNewTaskWizard::UpdateAccount() {
    const bool accounts = FScheduler.HasAccounts();
    const bool system = ui->chkSystemAccount->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtUserName, ui->lblUserName})
        w->setEnabled(accounts && !system);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblPassword, ui->edtPassword, ui->lblConfirmPassword,
                                                      ui->edtConfirmPassword})
        w->setVisible(accounts), w->setEnabled(!system);
    ui->chkSystemAccount->setVisible(accounts);
    ui->chkHighestPrivileges->setVisible(accounts);
    ui->lblAccountNote->setVisible(!accounts);
    ui->lblAccountNote->setText(
        QStringLiteral("The task is kept in the crontab of %1 on %2 and runs as that user.")
            .arg(FScheduler.CurrentUser(), FScheduler.ComputerName()));
}

int TNewTaskWizard::nextId() const {
    if (currentId() == NamePage && !HasDetails(TriggerFromPages().Type))
        return AccountPage;
    return QWizard::nextId();
}

bool TNewTaskWizard::validateCurrentPage() {
    const TScheduledTask task = TaskFromPages();
    const TTaskTrigger& t = task.Triggers.first();
    switch (currentId()) {
    case ProgramPage:
        if (task.ApplicationName.isEmpty()) {
            TUserPrompt::ShowMessage(QStringLiteral("Please enter the application."));
            return false;
        }
        return true;
    case NamePage:
        if (task.Name.isEmpty()) {
            TUserPrompt::ShowMessage(QStringLiteral("Please enter the task name."));
            return false;
        }
        UpdateTriggerPage();
        return true;
    case TriggerPage:
        if (t.Type == TTaskTriggerType::Weekly && (t.WeekDays & 0x7F) == 0) {
            TUserPrompt::ShowMessage(QStringLiteral("Please choose at least one day of the week."));
            return false;
        }
        if (t.Type == TTaskTriggerType::Monthly && (t.Months & 0xFFF) == 0) {
            TUserPrompt::ShowMessage(QStringLiteral("Please choose at least one month."));
            return false;
        }
        return true;
    case AccountPage:
        if (FScheduler.HasAccounts() && !ui->chkSystemAccount->isChecked() &&
            ui->edtPassword->text() != ui->edtConfirmPassword->text()) {
            TUserPrompt::ShowMessage(QStringLiteral("The passwords do not match."));
            return false;
        }
        return Save();
    default:
        return true;
    }
}

bool TNewTaskWizard::Save() {
    const TScheduledTask task = TaskFromPages();
    try {
        FScheduler.Refresh();
        if (!FEditing && FScheduler.FindTask(task.Name)) {
            const QString question =
                QStringLiteral("A task with the name %1 already exists.  Do you want to replace it?").arg(task.Name);
            if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No) != QMessageBox::Yes)
                return false;
        }
        FScheduler.SaveTask(task);
    } catch (const Exception& e) {
        TUserPrompt::ShowError(e.Message());
        return false;
    }
    return true;
}
