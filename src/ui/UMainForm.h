#pragma once

#include "ui/UDBFacade.h"

#include <QMainWindow>
#include <memory>

namespace Ui {
class TMainForm;
}

class QAction;
class QMenu;
class TDBConvertApp;
class TDBObjectView;
class TMDIFormManager;
class TSqlForm;

// The main window: logs on to the source and the target database, shows both in object trees, opens
// SQL editors as tabbed child windows, starts the copy wizards fresh or on a saved session file, and
// shows database information. It drives the application's two database objects; a change of database
// type in the logon window replaces them.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(TDBConvertApp& app, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Whether the first show runs Logon (and then the start dialog); tests switch it off.
    bool AutoLogonOnShow = true;

    bool LoggedOn() const { return FLoggedOn; }
    TDBObjectView* SourceTree() const { return FSourceTree.get(); }
    TDBObjectView* TargetTree() const { return FTargetTree.get(); }
    TMDIFormManager* Children() const { return FChildren.get(); }
    TDBFacade& SourceFacade() { return FSourceFacade; }
    TDBFacade& TargetFacade() { return FTargetFacade; }
    // Every action of the window by object name (tests), and the drop-down menus of the tool bar.
    QAction* Action(const QString& objectName) const;
    QMenu* WizardMenu() const { return FWizardMenu; }
    QMenu* QueryMenu() const { return FQueryMenu; }
    QMenu* SessionMenu() const { return FSessionMenu; }

    // The commands of the window.
    void Logon();
    // After the logon window succeeded: the logged-on state, both trees, the caption.
    void LoggedOnNow();
    void Logoff();
    TSqlForm* NewSqlEditor(bool source, const QString& caption);
    TSqlForm* QuerySource();
    TSqlForm* QueryTarget();
    void OpenSqlFile(bool source);
    void ViewTableData(bool source);
    void RunWizard(const QString& convertType);
    // The open-session command of a kind: the file dialog, then the wizard on the file.
    void OpenSession(const QString& convertType);
    // Opens `file` in the wizard of `convertType`. A file that is gone: "session file: " + file + " not
    // exists." and it leaves the kind's recent list.
    void OpenSessionFile(const QString& convertType, const QString& file);
    void ShowStartDialog();
    void ShowDatabaseInfo();
    void CreateBatchFile();

    // The caption texts.
    static QString LoggedOnCaption(const QString& sourceProvider, const QString& sourceLogon,
                                   const QString& targetProvider, const QString& targetLogon);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks every SQL editor with unsaved work whether to save it (from the last to the first); false
    // when one was cancelled, and then no answer given so far holds.
    bool ConfirmChildrenClose();
    void SetLoggedOn(bool loggedOn);
    void UpdateWindowActions();
    QMenu* MakeDropDown(QAction* buttonAction, const char* objectName, const QList<QAction*>& actions);

    std::unique_ptr<Ui::TMainForm> ui;
    TDBConvertApp& FApp;
    TDBFacade FSourceFacade;
    TDBFacade FTargetFacade;
    std::unique_ptr<TDBObjectView> FSourceTree;
    std::unique_ptr<TDBObjectView> FTargetTree;
    std::unique_ptr<TMDIFormManager> FChildren;
    QMenu* FWizardMenu = nullptr;
    QMenu* FQueryMenu = nullptr;
    QMenu* FSessionMenu = nullptr;
    QMenu* FSourceTreeMenu = nullptr;
    QMenu* FTargetTreeMenu = nullptr;
    bool FLoggedOn = false;
    bool FShownOnce = false;
};
