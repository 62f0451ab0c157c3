#pragma once

#include "db/USqlScriptRunner.h"

#include <QWidget>
#include <memory>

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
    void SetSqlText(const QString& text);
    QString SqlText() const;
    // Loads a file into the editor (UTF-8, or the system's code page when it is not valid UTF-8).
    void LoadSqlFile(const QString& fileName);
    // Runs the selection, or the whole text when nothing is selected.
    void Run();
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

    // The grid's Post: writes the cached edits back; an error is shown in red and the edits are dropped.
    void PostEdits();
    void CancelEdits();
    // Open Sql File, Save Sql.
    void OpenSqlFile();
    void SaveSqlFile();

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
    TDataSetModel* FModel = nullptr; // owned by the window
    TDBLogon* FLogon = nullptr;      // not owned
    // The text the grid's rows came from: edits are written back to its table.
    QString FResultSql;
};
