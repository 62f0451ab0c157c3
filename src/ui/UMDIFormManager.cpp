/*
 * Keeps the child windows of a QMdiArea as tabs. AddChild wraps each new widget in a sub-window
 * that deletes itself on close. The event filter records a closing window's index, and its
 * destroyed signal runs ChildClosed to pick the tab shown next. The tab strip is hidden whenever
 * no window is open, and the tab bar's context menu offers closing and renaming a tab.
 */
#include "ui/UMDIFormManager.h"

#include "ui_URenameTabDlg.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

TMDIFormManager::TMDIFormManager(QMdiArea* area, QObject* parent) : QObject(parent), FArea(area) {
    FArea->setViewMode(QMdiArea::TabbedView);
    FArea->setTabsMovable(true);
    FArea->setDocumentMode(true);
    // In tabbed view the area shows its windows through a QTabBar child; when none is found, the
    // tab features below are skipped.
    FTabBar = FArea->findChild<QTabBar*>();
    if (FTabBar) {
        FTabBar->setObjectName(QStringLiteral("pgcChild"));
        // Tabs as wide as their captions, from the left, as on a page control.
        FTabBar->setExpanding(false);
        FTabBar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(FTabBar, &QWidget::customContextMenuRequested, this, &TMDIFormManager::TabMenu);
    }
    UpdateTabStrip();
}

TMDIFormManager::~TMDIFormManager() = default;

QWidget* TMDIFormManager::AddChild(const std::function<QWidget*()>& make, const QString& caption) {
    QWidget* child = nullptr;
    try {
        // An exception from make is treated like a null widget: both end in the error message
        // below.
        child = make();
    } catch (...) {
        child = nullptr;
    }
    if (!child) {
        QMessageBox::critical(FArea->window(), QStringLiteral("System Error"),
                              QStringLiteral("Form create error, please send mail to ") + SupportMail +
                                  QStringLiteral("!"));
        return nullptr;
    }
    child->setWindowTitle(caption);
    QMdiSubWindow* sub = FArea->addSubWindow(child);
    // Closing a window deletes it, which emits destroyed and so runs ChildClosed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(caption);
    connect(sub, &QObject::destroyed, this, &TMDIFormManager::ChildClosed);
    sub->installEventFilter(this);
    // Restored from maximised, the window fills the area rather than taking the small size of its
    // contents in a corner.
    const QSize room = FArea->viewport()->size();
    if (room.width() > 100 && room.height() > 100)
        sub->setGeometry(QRect(QPoint(0, 0), room));
    sub->showMaximized();
    FArea->setActiveSubWindow(sub);
    UpdateTabStrip();
    return child;
}

int TMDIFormManager::Count() const { return int(FArea->subWindowList().size()); }

QList<QWidget*> TMDIFormManager::Children() const {
    QList<QWidget*> children;
    for (QMdiSubWindow* sub : FArea->subWindowList())
        children << sub->widget();
    return children;
}

QWidget* TMDIFormManager::ActiveChild() const {
    QMdiSubWindow* sub = FArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

bool TMDIFormManager::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close)
        FClosingIndex = int(FArea->subWindowList().indexOf(static_cast<QMdiSubWindow*>(watched)));
    return QObject::eventFilter(watched, event);
}

void TMDIFormManager::ChildClosed() {
    const int closed = FClosingIndex;
    // Reset so that a window destroyed without a Close event makes no choice of tab.
    FClosingIndex = -1;
    // The area activates a window of its own choice while the closed one goes; the choice here is
    // made once it is gone.
    QTimer::singleShot(0, this, [this, closed] {
        const QList<QMdiSubWindow*> subs = FArea->subWindowList();
        if (!subs.isEmpty() && closed >= 0) {
            // The tab before the closed one, or the last tab when the first closed.
            const int next = closed == 0 ? int(subs.size()) - 1 : qMin(closed - 1, int(subs.size()) - 1);
            FArea->setActiveSubWindow(subs.at(next));
        }
        UpdateTabStrip();
    });
    UpdateTabStrip();
}

void TMDIFormManager::UpdateTabStrip() {
    if (FTabBar)
        FTabBar->setVisible(!FArea->subWindowList().isEmpty());
}

bool TMDIFormManager::CloseAll() {
    const QList<QMdiSubWindow*> subs = FArea->subWindowList();
    bool all = true;
    // Closes from the last tab to the first and stops at the first window that refuses, returning
    // false then.
    for (qsizetype i = subs.size() - 1; i >= 0 && all; --i)
        all = subs.at(i)->close();
    UpdateTabStrip();
    return all;
}

void TMDIFormManager::Rename(QWidget* child, const QString& name) {
    // Blank names are ignored, so a tab never loses its caption.
    if (!child || name.trimmed().isEmpty())
        return;
    child->setWindowTitle(name);
    for (QMdiSubWindow* sub : FArea->subWindowList())
        if (sub->widget() == child)
            sub->setWindowTitle(name);
}

void TMDIFormManager::RenameWithDialog(int index) {
    const QList<QMdiSubWindow*> subs = FArea->subWindowList();
    if (index < 0 || index >= subs.size())
        return;
    QWidget* child = subs.at(index)->widget();
    QDialog dialog(FArea->window());
    Ui::TRenameTabDlg form;
    form.setupUi(&dialog);
    form.lblCurrentName->setText(child->windowTitle());
    form.edtNewName->setText(child->windowTitle());
    if (dialog.exec() == QDialog::Accepted)
        Rename(child, form.edtNewName->text());
}

void TMDIFormManager::TabMenu(const QPoint& at) {
    // A click outside any tab gives -1 and opens no menu.
    const int index = FTabBar->tabAt(at);
    if (index < 0)
        return;
    FTabBar->setCurrentIndex(index);
    const QList<QMdiSubWindow*> subs = FArea->subWindowList();
    if (index >= subs.size())
        return;
    // Held by QPointer so that the Close action does nothing if the window was deleted before it
    // runs.
    QPointer<QMdiSubWindow> sub = subs.at(index);
    FArea->setActiveSubWindow(sub);
    QMenu menu;
    menu.addAction(QStringLiteral("Close"), this, [sub] {
        if (sub)
            sub->close();
    });
    // The rename action uses the tab's index as it was when the menu opened.
    menu.addAction(QStringLiteral("Rename"), this, [this, index] { RenameWithDialog(index); });
    menu.exec(FTabBar->mapToGlobal(at));
}
