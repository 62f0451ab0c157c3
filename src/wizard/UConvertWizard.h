#pragma once

#include "core/UObjects.h"
#include "session/UConvertTypeOptions.h"
#include "wizard/UWizardStepPanel.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TConvertDlg;
class TConvertSession;
class TConvertSessionObjectFactory;
class TConvertSessionViewConfiguration;
class TConvertUIPackage;
class TConvertWizardFactory;
class TSummaryDlg;
class TWizardDlg;

// The copy wizard: a chain of page windows (source, target, for a map of tables the map, summary and
// run) that the user walks with Back and Next, ending in the page that runs the copy. The wizard owns
// its pages, its session, the UI package of its pages and the view configuration that binds the
// controllers to the session's option objects. Three shapes derive from it, one per kind of session.
//
// For the main window:
//
//   TConvertWizard::RunNew("TableToTable");          // a fresh wizard, modal until it ends
//   TConvertWizard::RunSessionFile("orders.uld");    // a saved session, opened at its summary page
//
// Both work on the source and target databases of the global stores, which must be logged on.
class TConvertWizard : public TObject {
    BW_CLASS(TConvertWizard)
public:
    ~TConvertWizard() override;

    // The wizard of the shape of `typeOptions` (one to one, many to one, many to many), built. Raises
    // the factories' errors for a kind without a shape. `factory` defaults to the application's
    // session object factory.
    static std::unique_ptr<TConvertWizard> Create(const TConvertTypeOptions& typeOptions,
                                                  TConvertSessionObjectFactory* factory = nullptr);
    // Runs a fresh wizard of `convertType` ("TableToTable", "QueryToTable", "TableSetToTableSet",
    // "TableSetToTable") modally; returns when it has ended. An error is shown to the user.
    static void RunNew(const QString& convertType, QWidget* parent = nullptr);
    // Opens `fileName` in the wizard of its kind at the summary page and returns when the wizard has
    // ended; `convertType` names the kind when the file's own keys and extension do not. An error is
    // shown to the user.
    static void RunSessionFile(const QString& fileName, const QString& convertType = {},
                               QWidget* parent = nullptr);
    // The kind of a session file: its type keys, else its extension; empty when unknown.
    static TConvertTypeOptions TypeOptionsOfFile(const QString& fileName,
                                                 TConvertSessionObjectFactory& factory);

    // Shows the first page and runs until the wizard ends.
    void Run();
    // Logs "Load session file: " + the name, loads the file into the session and the pages, shows
    // the summary page and runs until the wizard ends.
    void LoadSessionFile(const QString& fileName);

    // The same without waiting, for those who drive the pages themselves (tests, screenshots).
    void Start();
    void OpenSessionFile(const QString& fileName);
    // Whether every page has closed.
    bool Finished() const { return FFinished; }
    // Closes every page.
    void CloseAll();
    // Keeps every page above `parent`'s window (the window that opened the wizard), so that the pages
    // do not disappear behind it. The pages stay owned by the wizard.
    void SetParentWindow(QWidget* parent);

    const TConvertTypeOptions& TypeOptions() const { return FTypeOptions; }
    TConvertSession& Session() const { return *FSession; }
    TConvertSessionViewConfiguration& Configuration() const { return *FConfiguration; }
    TConvertUIPackage& UIPackage() const { return *FPackage; }
    // The pages in the order they are walked.
    std::vector<TWizardDlg*> Pages() const;
    TWizardDlg* SourcePage() const { return FSourcePage; }
    TWizardDlg* TargetPage() const { return FTargetPage; }
    TWizardDlg* MapPage() const { return FMapPage; }
    TSummaryDlg* SummaryPage() const { return FSummaryPage; }
    TConvertDlg* ConvertPage() const { return FConvertPage; }
    // The page on screen; null when none is.
    TWizardDlg* CurrentPage() const;
    const TWizardStepPanel::TSteps& Steps() const { return FSteps; }

protected:
    TConvertWizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory);
    // Builds the wizard; each shape calls it from its own constructor, where its overrides are in force.
    void Construct();

    // What each shape of wizard supplies; `Construct` calls them as it builds the pages, binds them,
    // makes the session and lists the steps.
    virtual void CreateSourcePages() = 0;
    virtual void CreateMapPages() {}
    virtual void FillStepList() = 0;
    virtual void BindPages() = 0;
    virtual void AfterSessionCreated() {}
    virtual void BeforeBindPages() {}
    virtual void TargetNext() = 0;
    // Fills the summary page from the loaded session and shows it.
    virtual void ShowLoadedSession();

    // Appends an owned page; every page goes back with Back and closes the others when it closes.
    TWizardDlg* AddPage(std::unique_ptr<TWizardDlg> page);
    // Shows `next` where `current` was and hides `current`.
    void ShowPage(TWizardDlg* next, TWizardDlg* current);
    void GoBack(TWizardDlg* page);
    // Next of a page of one source item: when the source validates, the target page.
    void SourceNext();
    // Next of a source set page: the chosen tables are committed and validated; the first becomes the
    // current item; the source is committed and the next page shown.
    void SourceSetNext();
    // Next of the map page: when the map validates, the summary page.
    void MapNext();
    // Fills the summary page from the session and shows it in place of `current`.
    void ShowSummaryFrom(TWizardDlg* current);
    // Next of the summary page: the run.
    void RunConvert();
    // Whether the target and the field map validate; then the field map is committed.
    bool ValidateTarget();

    TConvertWizardFactory& Factory() const { return *FFactory; }

    TConvertTypeOptions FTypeOptions;
    TWizardStepPanel::TSteps FSteps;
    TWizardDlg* FSourcePage = nullptr;
    TWizardDlg* FTargetPage = nullptr;
    TWizardDlg* FMapPage = nullptr;
    TSummaryDlg* FSummaryPage = nullptr;
    TConvertDlg* FConvertPage = nullptr;

private:
    void PageClosing(TWizardDlg* page);
    void WireConvertPage();
    void ShowFirst(TWizardDlg* page);
    void WaitUntilFinished();

    std::unique_ptr<TConvertWizardFactory> FFactory;
    std::vector<std::unique_ptr<TWizardDlg>> FPages;
    std::unique_ptr<TConvertSession> FSession;
    std::unique_ptr<TConvertUIPackage> FPackage;
    std::unique_ptr<TConvertSessionViewConfiguration> FConfiguration;
    bool FClosing = false;
    bool FFinished = false;
    std::function<void()> FOnFinished;
};

// The wizard of one source item into one table: Open Source (a table or a query), Set Target,
// Summary, Convert Data.
class T1To1Wizard : public TConvertWizard {
    BW_CLASS(T1To1Wizard)
public:
    T1To1Wizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory);

protected:
    void CreateSourcePages() override;
    void FillStepList() override;
    void BindPages() override;
    void TargetNext() override;
};

// The wizard of a set of similar tables into one table: Open Source Set, Set Target, Summary,
// Convert Data. The session's destination is marked as the common destination of all items.
class TNTo1Wizard : public TConvertWizard {
    BW_CLASS(TNTo1Wizard)
public:
    TNTo1Wizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory);

protected:
    void CreateSourcePages() override;
    void FillStepList() override;
    void BindPages() override;
    void AfterSessionCreated() override;
    void TargetNext() override;
};

// The wizard of a set of tables into a set of tables: Open Source Set, Set Target Set, Map Items,
// Summary, Convert Data. The run page's View shows the last table ("View Last").
class TNToNWizard : public TConvertWizard {
    BW_CLASS(TNToNWizard)
public:
    TNToNWizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory);

protected:
    void CreateSourcePages() override;
    void CreateMapPages() override;
    void FillStepList() override;
    void BindPages() override;
    void TargetNext() override;
};

// Opens the copy wizard for the main window and returns when it has ended: a fresh wizard of
// `convertType` ("TableToTable", "QueryToTable", "TableSetToTableSet" or "TableSetToTable") when
// `sessionFile` is empty, else that session file at its summary page (`convertType` then names the
// kind only when the file's keys and extension do not). The pages stay above `parent`'s window.
// Errors are shown to the user. Both databases of the global stores must be logged on.
void RunConvertWizard(const QString& convertType, const QString& sessionFile, QWidget* parent);
