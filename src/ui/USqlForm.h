#pragma once

#include "db/USqlScriptRunner.h"

#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QTabBar;
namespace Ui {
class TSqlForm;
}

class TDataSetModel;
class TDBLogon;
class TPanDBGrid;
class TRecentFileList;
class TSqlEdit;

// The SQL editor: a child window of the main window in which the person writes or loads SQL and runs
// it against the source or the target database. A text whose rows come back shows them in an editable
// grid (edits are cached and written back with Post); any other script shows the rows it changed and
// the time taken. "DEFINE name=value" lines and "&&name" references are substituted, "&name" macros
// asked for.
//
// A run of several statements shows every result set in a tab of its own, with a last tab
// "Messages" that lists what each statement did. Closing the window while its text is not saved or
// the grid holds edits not yet posted asks whether to save them first.
//
// Texts run on the editor's own connection (made with the settings of the logon it belongs to) on a
// worker thread (`TSqlScriptRunner`), so the window stays responsive during a long script and Stop
// Execute ends it.
class TSqlForm : public QWidget {
    Q_OBJECT
public:
    explicit TSqlForm(QWidget* parent = nullptr);
    // Stops a running text and waits for it; the editor's connection closes with it.
    ~TSqlForm() override;

    // The logon whose database the editor runs against (not owned).
    void SetLogon(TDBLogon* logon);
    // Text the program puts into the editor (a generated statement) counts as saved.
    void SetSqlText(const QString& text);
    QString SqlText() const;
    // Loads a file into the editor (UTF-8, or the system's code page when it is not valid UTF-8).
    void LoadSqlFile(const QString& fileName);
    // The file the text was last loaded from or saved to; empty for a new text.
    const QString& FileName() const { return FFileName; }
    // Runs the selection, or the whole text when nothing is selected; a text without a statement
    // says so and sends nothing.
    void Run();
    // Stops a running text, or the reading of rows that Last record started.
    void Stop();
    // Shows the editor as a modal window centred on the screen, runs its text first and returns when
    // it closes.
    void RunModal();

    bool Running() const;
    TSqlScriptRunner& Runner() { return *FRunner; }
    TDataSetModel* Model() const { return FModel; }
    TPanDBGrid* Grid() const;
    TSqlEdit* Editor() const;
    // The memo's lines as plain text, and the status bar's text.
    QString InfoText() const;
    QString StatusText() const;
    bool GridShown() const;

    // The grid's Post: writes the cached edits back. When the database refuses them, its message is
    // shown and the grid keeps the edits, for the person to correct or cancel. True when nothing is
    // left to write.
    bool PostEdits();
    void CancelEdits();
    // Last record: reads the remaining rows of the result (wait cursor; Stop ends the reading) and
    // goes to the last one.
    void GoToLastRecord();
    // Open Sql File, Save Sql. Save answers whether the text was written; a failed write shows the
    // file and the system's reason.
    void OpenSqlFile();
    bool SaveSqlFile();

    // The result sets of the last run (one model each) and the one the grid shows.
    int ResultSetCount() const { return FResultCount; }
    void ShowResultSet(int index);
    // The tabs over the result sets and the messages; hidden while a run gives at most one result.
    QTabBar* ResultTabs() const { return FResultTabs; }

    // Whether closing would lose something: a text that differs from its file (or a new text that is
    // not blank), or grid edits not yet posted.
    bool HasUnsavedWork() const;
    // Asks Save, Discard or Cancel when there is unsaved work; Save posts the edits and saves the
    // text. True when the window may close; the answer holds for the next close.
    bool ConfirmClose();
    // Forgets an answer of `ConfirmClose` (a close that was then called off).
    void ResetCloseConfirmation() { FCloseConfirmed = false; }

    // The text of the last run.
    const QString& LastRunSql() const { return FResultSql; }
    // Whether `sql` may create, drop or rename tables or views, so that a list of them must be read
    // again after it ran.
    static bool ChangesObjects(const QString& sql);

Q_SIGNALS:
    // A run ended (tests and the modal use wait for it).
    void RunFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Finished(const TSqlRunResult& result);
    TDataSetModel* ModelAt(int index);
    void ShowStatus();
    void Progress(qint64 total);
    void AddInfo(const QString& text, bool error);
    void ShowInfoPanel();
    void ShowGridPanel();
    void CellClicked(const QModelIndex& index);
    void PasteIntoCell();
    void ChooseGridFont();
    QString SecondsText(qint64 ms) const;

    std::unique_ptr<Ui::TSqlForm> ui;
    std::unique_ptr<TSqlScriptRunner> FRunner;
    std::unique_ptr<TRecentFileList> FRecentFiles;
    // The model the grid shows, one of `FModels` (owned by the window, one per result set).
    TDataSetModel* FModel = nullptr;
    std::vector<TDataSetModel*> FModels;
    int FResultCount = 0;
    QStringList FResultSqls;
    QTabBar* FResultTabs = nullptr;
    TDBLogon* FLogon = nullptr;      // not owned
    // The text the grid's rows came from: edits are written back to its table.
    QString FResultSql;
    QString FFileName;
    // What the status bar says of the last result set: its number of records (when known) and the
    // time of the run.
    QString FLastRecordsText;
    QString FSecondsText;
    bool FFetching = false;
    bool FFetchStop = false;
    bool FCloseConfirmed = false;
};
