#pragma once

#include "automation/UBatchFileCreateDlg.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TLogonBatchFileCreateDlg;
}

class TLogonBatchOptions;

// "Create Batch File": shows the logons of both databases (passwords masked), takes the session, log
// and batch file, and creates the batch file (OK) or creates it and opens the task list with a new
// task for it ("Create && Schedule Task"). Registered in the class registry for the batch-file
// creators, which fill its options.
class TLogonBatchFileCreateDlg : public QDialog, public TBatchFileCreateDlg {
    Q_OBJECT
    BW_CLASS(TLogonBatchFileCreateDlg)
public:
    explicit TLogonBatchFileCreateDlg(TComponent* owner = nullptr);
    ~TLogonBatchFileCreateDlg() override;

    QString GetSessionFileText() const override;
    void SetSessionFileText(const QString& text) override;
    QString GetLogFileText() const override;
    void SetLogFileText(const QString& text) override;
    QString GetBatchFileText() const override;
    void SetBatchFileText(const QString& text) override;
    void SetSessionFileLabel(const QString& text) override;
    // Shows the type and the masked logon string of each database whose logon the options hold.
    void OptionsChanged() override;
    int ShowModal() override { return exec(); }

    // OK: creates the batch file and opens it for viewing; closes in any case.
    void CreateAndView();
    // Create && Schedule Task: creates the batch file when the check passes, then opens the task list
    // with a new task for it; closes when the list closes.
    void CreateAndSchedule();

    // Opens a created batch file for the person to read (Notepad on Windows, the desktop's viewer
    // elsewhere). Tests replace it.
    using TViewer = std::function<void(const QString& file)>;
    static void SetViewer(TViewer viewer);

    // The batch-file edit's filter: "Batch files (*.bat)|*.bat", or the shell scripts of other
    // platforms.
    static QString BatchFileFilter();

private:
    TLogonBatchOptions& LogonOptions() const;
    void Browse(int which);

    std::unique_ptr<Ui::TLogonBatchFileCreateDlg> ui;
};
