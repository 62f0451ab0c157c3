#pragma once

#include "ui/UDBLogonFormBase.h"
#include "wizard/UHelp.h"

#include <memory>

namespace Ui {
class TSqliteLogonForm;
}

// The logon form of an SQLite database: the path of its file, typed or chosen with a file dialog.
// Found through the class registry as "USqliteLogonForm.TSqliteLogonForm".
class TSqliteLogonForm : public TDBLogonFormBase {
    Q_OBJECT
    BW_CLASS(TSqliteLogonForm)
public:
    static inline const QString FileFilter =
        QStringLiteral("SQLite Database (*.db *.sqlite *.sqlite3 *.db3)|*.db;*.sqlite;*.sqlite3;*.db3|"
                       "All Files (*)|*");

    explicit TSqliteLogonForm(TComponent* owner = nullptr);
    ~TSqliteLogonForm() override;

    // "Please choose Database." when no file is given.
    bool CheckInput() override;

protected:
    void ShowSettings(TDBLogonOption& option) override;
    void ReadSettings(TDBLogonOption& option) override;
    QString HelpTopic() const override { return THelp::SqliteLogon; }
    // The hint under the file name fits the side: a missing target file is created, a source file
    // must exist.
    void showEvent(QShowEvent* event) override;

private:
    void Browse();

    std::unique_ptr<Ui::TSqliteLogonForm> ui;
};
