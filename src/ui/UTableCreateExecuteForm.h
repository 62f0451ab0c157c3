#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TTableCreateExecuteForm;
}

class TTableCreator;

// Shows the statements of a new table, lets the person change them, and runs them with the table
// creator. Its outcome: "created" (it ran), "failed" (the creator reported failure) or "canceled".
class TTableCreateExecuteForm : public QDialog {
    Q_OBJECT
public:
    explicit TTableCreateExecuteForm(QWidget* parent = nullptr);
    ~TTableCreateExecuteForm() override;

    void SetCreator(TTableCreator* creator) { FCreator = creator; }
    void SetSql(const QString& sql);
    QString Sql() const;
    const QString& Outcome() const { return FOutcome; }

    // Execute: runs the whole text; an error the server raises is shown and the form stays open, so
    // that the person can change the statement and try again.
    void Execute();

private:
    std::unique_ptr<Ui::TTableCreateExecuteForm> ui;
    TTableCreator* FCreator = nullptr; // not owned
    QString FOutcome = QStringLiteral("canceled");
};
