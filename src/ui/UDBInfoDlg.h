#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TDBInfoDlg;
}

// Database Information: for each side whose connection is open, "[Source DB]" (or "[Target DB]"), the
// database type, the server's full version text, where the connection leads (server, database, login,
// schema) with the counts of tables and views, and an empty line. Copy puts the whole text on the
// clipboard.
class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    // `sourceInfo` and `targetInfo` are "DB Type: ..." CR LF "Version: ..." ... texts, empty for a side
    // that is not connected.
    TDBInfoDlg(const QString& sourceInfo, const QString& targetInfo, QWidget* parent = nullptr);
    ~TDBInfoDlg() override;

    QString InfoText() const;
    void Copy();

private:
    std::unique_ptr<Ui::TDBInfoDlg> ui;
};
