#include "ui/UTaskListForm.h"

#include "core/UExceptions.h"
#include "platform/UUserPrompt.h"
#include "ui/UNewTaskWizard.h"
#include "ui/UTaskListLauncher.h"
#include "ui_UTaskListForm.h"
#include "wizard/UHelp.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

TTaskListForm::TTaskListForm(TTaskScheduler& scheduler, QWidget* parent)
    : QDialog(parent), ui(new Ui::TTaskListForm), FScheduler(scheduler) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::TaskList);
    ui->pnlTarget->setText(QStringLiteral(" Scheduled tasks on %1").arg(scheduler.ComputerName()));
    // Said above the list when the tasks it shows will not run, so that "Ready" is not taken at its word.
    FWarning = new QLabel(this);
    FWarning->setObjectName(QStringLiteral("lblSchedulerWarning"));
    FWarning->setWordWrap(true);
    FWarning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    if (auto* layout = qobject_cast<QBoxLayout*>(this->layout()))
        layout->insertWidget(layout->indexOf(ui->pnlTarget) + 1, FWarning);
    ui->ListView->header()->setStretchLastSection(true);
    connect(ui->btnNewTask, &QPushButton::clicked, this, [this] { NewTask(); });
    connect(ui->btnRun, &QPushButton::clicked, this, &TTaskListForm::RunSelected);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TTaskListForm::DeleteSelected);
    connect(ui->btnProperties, &QPushButton::clicked, this, &TTaskListForm::ShowProperties);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &TTaskListForm::RefreshList);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ListView, &QTreeWidget::itemSelectionChanged, this, &TTaskListForm::UpdateButtons);
    connect(ui->ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ShowProperties(); });
    connect(ui->ListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const bool overRow = ui->ListView->itemAt(pos) != nullptr;
        if (!overRow)
            ui->ListView->clearSelection();
        ContextMenu(overRow)->exec(ui->ListView->viewport()->mapToGlobal(pos));
    });
    RefreshList();
}

TTaskListForm::~TTaskListForm() = default;

QString TTaskListForm::TimeText(const QDateTime& time) {
    if (!time.isValid())
        return QStringLiteral("Never");
    return QLocale().toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           time.time().toString(QStringLiteral("HH:mm"));
}

bool TTaskListForm::Guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Exception& e) {
        TUserPrompt::ShowError(e.Message());
        return false;
    }
}

void TTaskListForm::RefreshList() {
    ui->ListView->clear();
    Guarded([this] { FScheduler.Refresh(); });
    const QString reason = FScheduler.CannotRunReason();
    FWarning->setText(reason);
    FWarning->setVisible(!reason.isEmpty());
    for (const TScheduledTask& task : FScheduler.Tasks()) {
        auto* item = new QTreeWidgetItem(ui->ListView, {task.Name, task.ScheduleText, TimeText(task.NextRunTime),
                                                        TimeText(task.MostRecentRunTime), task.Status, task.Creator});
        item->setToolTip(0, task.Name);
        item->setToolTip(1, task.ScheduleText);
    }
    // Each column as wide as its widest text, the free texts of name and schedule within a limit (their
    // tool tips show the whole text).
    const QFontMetrics metrics(ui->ListView->font());
    for (int column : {0, 1, 2, 3, 4}) {
        int width = metrics.horizontalAdvance(ui->ListView->headerItem()->text(column));
        for (int row = 0; row < ui->ListView->topLevelItemCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(ui->ListView->topLevelItem(row)->text(column)));
        ui->ListView->setColumnWidth(column, std::min(width + 24, column <= 1 ? 340 : 200));
    }
    UpdateButtons();
}

void TTaskListForm::UpdateButtons() {
    const qsizetype selected = ui->ListView->selectedItems().size();
    ui->btnRun->setEnabled(selected >= 1);
    ui->btnDelete->setEnabled(selected >= 1);
    ui->btnProperties->setEnabled(selected == 1);
}

QStringList TTaskListForm::SelectedNames() const {
    QStringList names;
    for (int row = 0; row < ui->ListView->topLevelItemCount(); ++row)
        if (ui->ListView->topLevelItem(row)->isSelected())
            names << ui->ListView->topLevelItem(row)->text(0);
    return names;
}

void TTaskListForm::NewTask(const QString& application) {
    TNewTaskWizard wizard(FScheduler, this);
    if (!application.isEmpty())
        wizard.SetApplication(application);
    wizard.exec();
    RefreshList();
}

void TTaskListForm::RunSelected() {
    for (const QString& name : SelectedNames())
        if (!Guarded([&] { FScheduler.RunTask(name); }))
            break;
    // The run shows in the list once the task has started.
    QTimer::singleShot(1000, this, [this] {
        const QStringList selected = SelectedNames();
        RefreshList();
        for (int row = 0; row < ui->ListView->topLevelItemCount(); ++row)
            if (selected.contains(ui->ListView->topLevelItem(row)->text(0)))
                ui->ListView->topLevelItem(row)->setSelected(true);
    });
}

void TTaskListForm::DeleteSelected() {
    const QStringList names = SelectedNames();
    if (names.isEmpty())
        return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Are you sure you want to delete the selected task(s)?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        try {
            FScheduler.DeleteTask(names[i]);
        } catch (const Exception&) {
            // A task that cannot be deleted is skipped; the refreshed list still shows it.
        }
    }
    RefreshList();
}

void TTaskListForm::ShowProperties() {
    const QStringList names = SelectedNames();
    if (names.size() != 1)
        return;
    const std::optional<TScheduledTask> task = FScheduler.FindTask(names.first());
    if (!task) {
        RefreshList();
        return;
    }
    if (!task->Editable) {
        TUserPrompt::ShowMessage(QStringLiteral("The task \"%1\" was not made by this program: it can be run and "
                                                "deleted here and changed where it was made.")
                                     .arg(task->Name));
        return;
    }
    TNewTaskWizard wizard(FScheduler, this);
    wizard.LoadTask(*task);
    wizard.exec();
    RefreshList();
    for (int row = 0; row < ui->ListView->topLevelItemCount(); ++row)
        if (ui->ListView->topLevelItem(row)->text(0) == task->Name)
            ui->ListView->setCurrentItem(ui->ListView->topLevelItem(row));
}

std::unique_ptr<QMenu> TTaskListForm::ContextMenu(bool overRow) {
    auto menu = std::make_unique<QMenu>(this);
    if (overRow) {
        menu->addAction(QStringLiteral("Run"), this, &TTaskListForm::RunSelected)->setEnabled(ui->btnRun->isEnabled());
        menu->addAction(QStringLiteral("Delete"), this, &TTaskListForm::DeleteSelected)
            ->setEnabled(ui->btnDelete->isEnabled());
        menu->addAction(QStringLiteral("Properties"), this, &TTaskListForm::ShowProperties)
            ->setEnabled(ui->btnProperties->isEnabled());
    } else {
        menu->addAction(QStringLiteral("New Task"), this, [this] { NewTask(); });
        menu->addAction(QStringLiteral("Refresh"), this, &TTaskListForm::RefreshList);
    }
    return menu;
}

void TTaskListForm::InstallLauncher(TSchedulerFactory factory) {
    if (!factory)
        factory = [] { return TTaskScheduler::CreateNative(); };
    TTaskListLauncher::SetRunner([factory](const QString& batchFile, QWidget* parent) {
        std::unique_ptr<TTaskScheduler> scheduler;
        try {
            scheduler = factory();
        } catch (const Exception& e) {
            TUserPrompt::ShowError(e.Message());
            return;
        }
        TTaskListForm form(*scheduler, parent);
        if (!batchFile.isEmpty())
            QTimer::singleShot(0, &form, [&form, batchFile] { form.NewTask(batchFile); });
        form.exec();
    });
}
