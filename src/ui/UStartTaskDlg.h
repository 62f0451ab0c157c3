#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TStartTaskDlg;
}

// The start dialog: starts a fresh copy wizard of one of the four session kinds, or opens a saved
// session (through the file dialog, or from the kind's recently used files), then closes. "Do not show
// on start" is stored at once.
class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    // The convert types in the order of the dialog's rows.
    static const QStringList& ConvertTypes();
    // The recently used files' key of a convert type ("TableSessions" ...).
    static QString RecentKey(const QString& convertType);

    // `runWizard` starts a fresh wizard of a convert type; `openSession` the open-session command of a
    // kind (file dialog); `openFile` opens a chosen file in the kind's wizard.
    TStartTaskDlg(std::function<void(const QString& convertType)> runWizard,
                  std::function<void(const QString& convertType)> openSession,
                  std::function<void(const QString& convertType, const QString& file)> openFile,
                  QWidget* parent = nullptr);
    ~TStartTaskDlg() override;

    // The recent files offered for a convert type, as read when the dialog was made.
    QStringList RecentFiles(const QString& convertType) const;

private:
    std::unique_ptr<Ui::TStartTaskDlg> ui;
    std::function<void(const QString&)> FRunWizard;
    std::function<void(const QString&)> FOpenSession;
    std::function<void(const QString&, const QString&)> FOpenFile;
    QHash<QString, QStringList> FRecent;
};
