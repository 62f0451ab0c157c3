#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TDBToDBLogonForm;
}

class QComboBox;
class QTabWidget;
class TDBLogonFormBase;
class TDBObjectFactory;

// One side of the logon window: its database object, and the change of its database type (which
// replaces the database object; the side must not be connected).
struct TLogonSide {
    std::function<TDBObjectFactory*()> Database;
    std::function<void(const QString& dbType)> UseDBType;
};

// The logon window of both databases: one page per side, each with the database type ("SQL Server",
// or "SQLite" for a file) and that type's logon form, made by the side's logon and embedded in the
// page. Ok closes only when both sides are connected.
class TDBToDBLogonForm : public QDialog {
    Q_OBJECT
public:
    // The type choices, as provider names.
    static QStringList DBTypeNames();

    TDBToDBLogonForm(TLogonSide source, TLogonSide target, QWidget* parent = nullptr);
    // Gives the embedded forms back to their logons.
    ~TDBToDBLogonForm() override;

    // Shows the window modally; true when both connections are connected afterwards.
    bool ShowAndCheck();

    // The embedded forms (tests and the main window).
    TDBLogonFormBase* SourceForm() const { return FSourceForm; }
    TDBLogonFormBase* TargetForm() const { return FTargetForm; }
    // Chooses the database type of a side by provider name, as the person does.
    void ChooseDBType(bool source, const QString& providerName);
    // Ok: "Please log on to source " + provider (page 1) or "Please log on to target " + provider
    // (page 2) while a side is not connected; else the window closes accepted.
    void Ok();

    // The saved type of a side ("SourceDBType"/"TargetDBType" in the product's settings key), as a type
    // key; empty when none is saved.
    static QString SavedDBType(bool source);
    static void SaveDBType(bool source, const QString& dbType);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Embed(bool source);
    void Detach(bool source);
    void ShowHelp();

    std::unique_ptr<Ui::TDBToDBLogonForm> ui;
    TLogonSide FSource;
    TLogonSide FTarget;
    TDBLogonFormBase* FSourceForm = nullptr; // owned by the source's logon
    TDBLogonFormBase* FTargetForm = nullptr; // owned by the target's logon
    bool FChoosing = false;
};
