#pragma once

#include "session/USessionSaver.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SessionSaveDlg;
}

// The "Save Session" dialog: the session file (`edtSessionFile`, typed or chosen with its browse
// button), the label `lblSessionDesc` naming the session, and the buttons "OK", "Save && Make Batch
// File" and "Cancel". The two save buttons close the dialog only with a name that passes the test
// of the request; otherwise its message is shown and the edit gets the focus again.
class TSessionSaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSessionSaveDlg(QWidget* parent = nullptr);
    ~TSessionSaveDlg() override;

    // Fills the dialog from `request`.
    void Setup(const TSessionSaver::TDialogRequest& request);
    // How the dialog closed.
    const TSessionSaver::TDialogResult& Result() const { return FResult; }

    // Runs the dialog modally for a request: the session saver's dialog runner.
    static TSessionSaver::TDialogResult Run(const TSessionSaver::TDialogRequest& request);
    // Makes this dialog the session saver's dialog unless another one is installed.
    static void InstallDefault();

private:
    void TryAccept(bool makeBatchFile);

    std::unique_ptr<Ui::SessionSaveDlg> FUi;
    TSessionSaver::TDialogRequest FRequest;
    TSessionSaver::TDialogResult FResult;
};
