/*
 * Gives the wizard's run page its own button bar and keeps the rules that hold while a run goes
 * on. Each button forwards to a hook the wizard sets, through the view's guard. BeginRun and
 * EndRun switch the buttons between the running and idle states and set FRunning. closeEvent
 * refuses a close while FRunning is set, remembers it, and lets EndRun carry it out on the next
 * turn of the event loop.
 */
#include "wizard/UConvertDlg.h"

#include "ui_UConvertDlg.h"

#include "wizard/UDataConvertController.h"

#include <QCloseEvent>
#include <QTimer>

TConvertDlg::TConvertDlg(const QString& name, QWidget* parent)
    : TWizardDlg(name, parent), FBar(std::make_unique<Ui::ConvertDlg>()) {
    // The bar is set up in a plain widget, which then replaces the base page's buttons.
    auto* bar = new QWidget(this);
    FBar->setupUi(bar);
    ReplaceButtons(bar);
    connect(FBar->btnStop, &QPushButton::clicked, this, [this] {
        // A hook the wizard has not set makes the button do nothing.
        if (OnStop)
            TDataConvertView::Guard(OnStop);
    });
    connect(FBar->btnSaveConfig, &QPushButton::clicked, this, [this] {
        if (OnSaveSession)
            TDataConvertView::Guard(OnSaveSession);
    });
    connect(FBar->btnView, &QPushButton::clicked, this, [this] {
        if (OnView)
            TDataConvertView::Guard(OnView);
    });
    connect(FBar->btnClose, &QPushButton::clicked, this, [this] { close(); });
}

TConvertDlg::~TConvertDlg() = default;

QPushButton* TConvertDlg::StopButton() const {
    return FBar->btnStop;
}
QPushButton* TConvertDlg::CloseButton() const {
    return FBar->btnClose;
}
QPushButton* TConvertDlg::SaveSessionButton() const {
    return FBar->btnSaveConfig;
}
QPushButton* TConvertDlg::ViewButton() const {
    return FBar->btnView;
}

void TConvertDlg::BeginRun() {
    FRunning = true;
    // A close asked for during an earlier run must not carry over into this one.
    FCloseAsked = false;
    BackButton()->setEnabled(false);
    FBar->btnClose->setEnabled(false);
    FBar->btnSaveConfig->setEnabled(false);
    FBar->btnView->setEnabled(false);
    FBar->btnStop->setEnabled(true);
}

void TConvertDlg::EndRun() {
    FRunning = false;
    BackButton()->setEnabled(true);
    FBar->btnClose->setEnabled(true);
    FBar->btnSaveConfig->setEnabled(true);
    FBar->btnView->setEnabled(true);
    FBar->btnStop->setEnabled(false);
    if (FCloseAsked) {
        FCloseAsked = false;
        // After the run's handler has returned, so the window does not close under it.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TConvertDlg::closeEvent(QCloseEvent* event) {
    if (FRunning) {
        // Only Stop ends a run; a close that Stop made possible waits for the run's end.
        FCloseAsked = FBar->btnClose->isEnabled();
        event->ignore();
        return;
    }
    bool canClose = true;
    // A quiet close skips the question; otherwise the hook may clear canClose to keep the page
    // open.
    if (OnCanClose && !ClosingQuietly())
        TDataConvertView::Guard([&] { OnCanClose(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    // Only a close that passed both checks reaches the base page's handling.
    TWizardDlg::closeEvent(event);
}
