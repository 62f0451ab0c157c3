#pragma once

#include "wizard/UWizardStepPanel.h"

#include <QDialog>
#include <QRect>
#include <functional>
#include <memory>

class QPushButton;
class TConvertSession;

namespace Ui {
class WizardDlg;
}

// A page window of the copy wizard: the step list on the left (`wimg1`), the page's work area
// (`pnlWork`) and the button bar (`pnlBottom`: `btnBack`, `btnNext` as the default button,
// `btnCancel` as the cancel button). Each page places its own form, designed in its form file, into
// the work area. The page does nothing by itself: the wizard sets the three hooks.
//
// Cancel (and the window's close button, and Escape) closes the window; closing calls `OnClosing`.
class TWizardDlg : public QDialog {
    Q_OBJECT
public:
    // `name` becomes the window's object name, as the controls' lookup names the window.
    explicit TWizardDlg(const QString& name, QWidget* parent = nullptr);
    ~TWizardDlg() override;

    // Called by Back, by Next and when the window closes; each may be empty.
    std::function<void()> OnBack;
    std::function<void()> OnNext;
    std::function<void()> OnClosing;

    // The step panel is refilled with one entry per step, the page's own step is selected, and the
    // caption becomes its step name.
    void SetStepList(const TWizardStepPanel::TSteps& steps, int index);
    int StepIndex() const { return FStepIndex; }
    TWizardStepPanel* StepPanel() const;
    // The first page of a chain has no Back button.
    void SetFirstPage(bool first);

    QWidget* WorkArea() const;
    QWidget* ButtonBar() const;
    QPushButton* BackButton() const;
    // Null on pages without them (the run pages).
    QPushButton* NextButton() const;
    QPushButton* CancelButton() const;

    // Places the window in the middle of its screen.
    void CenterOnScreen();
    // Takes the place and size of `other`, so that the next page of a chain appears where the last
    // one was.
    void PlaceLike(const QWidget* other);
    // Closes the window for the wizard, not for the user: a run page asks nothing first.
    void CloseQuietly();
    bool ClosingQuietly() const { return FQuietClose; }

protected:
    // Puts `form` (the page's work area, built from its form file) into the work area.
    void SetWorkForm(QWidget* form);
    // Replaces the Next and Cancel buttons by the buttons of `bar` (a run page's own bar).
    void ReplaceButtons(QWidget* bar);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    // Each page that goes keeps its size and place for the next wizard.
    void hideEvent(QHideEvent* event) override;

private:
    // The size and place of the last wizard page that went, from the settings; invalid when none.
    static QRect RememberedGeometry();
    void RememberGeometry() const;

    std::unique_ptr<Ui::WizardDlg> FUi;
    int FStepIndex = -1;
    bool FCentered = false;
    bool FQuietClose = false;
};

// A summary page: shows what a session will copy.
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    using TWizardDlg::TWizardDlg;
    // Fills the page from `session`.
    virtual void ShowSummary(TConvertSession& session) = 0;
};
