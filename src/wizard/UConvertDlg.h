#pragma once

#include "wizard/UWizardDlg.h"

namespace Ui {
class ConvertDlg;
}

// A run page: runs the session and shows its progress. Its button bar holds `btnBack`, `btnStop`
// "Stop" (disabled at first), `btnSaveConfig` "Save Session", `btnView` "View" (disabled at first)
// and `btnClose` "Close". The wizard sets the hooks.
//
// While a run goes on only Stop is enabled and the window cannot be closed: a close asked for
// meanwhile (after Stop) is carried out when the run has ended.
class TConvertDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TConvertDlg(const QString& name, QWidget* parent = nullptr);
    ~TConvertDlg() override;

    std::function<void()> OnStop;
    std::function<void()> OnSaveSession;
    // Asked before the window closes; clearing `canClose` keeps it open.
    std::function<void(bool& canClose)> OnCanClose;
    std::function<void()> OnView;

    // Disables Back, Close, Save Session and View and enables Stop.
    virtual void BeginRun();
    // The reverse; then a close asked for during the run is carried out.
    virtual void EndRun();
    bool Running() const { return FRunning; }

    QPushButton* StopButton() const;
    QPushButton* CloseButton() const;
    QPushButton* SaveSessionButton() const;
    QPushButton* ViewButton() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::ConvertDlg> FBar;
    bool FRunning = false;
    bool FCloseAsked = false;
};
