#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TViewDataForm;
}

class TDataSetModel;
class TDBObjectFactory;
class TPanDBGrid;
class TUniQuery;

// A modal window that runs one select statement on a database and shows its rows in a grid, with the
// row count above it. The rows are read as the grid scrolls to them: a table of millions of rows opens
// at once. The copy wizard's pages open it to show a table's contents (`InstallAsDataView`).
class TViewDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewDataForm(QWidget* parent = nullptr);
    // Closes the query.
    ~TViewDataForm() override;

    // The database whose connection the query uses (not owned).
    void UseDatabase(TDBObjectFactory* database);
    // Runs `sql` and shows the rows modally; always 1. Errors of the statement are raised.
    int ShowData(const QString& sql);
    // The steps of `ShowData` before the window shows (tests look at the window without its loop).
    void OpenData(const QString& sql);

    // Makes the window over `database`, shows the rows of `sql` and frees it; an error of the
    // statement is logged and shown instead of the window.
    static void Show(TDBObjectFactory* database, const QString& sql, QWidget* parent = nullptr);
    // Makes this window the data view of the copy wizard's pages (which show their own plain grid when
    // the program runs without its main window, as the wizard's tests do).
    static void InstallAsDataView();

    QString CountText() const;
    TPanDBGrid* Grid() const;
    TDataSetModel* Model() const { return FModel; }

private:
    std::unique_ptr<Ui::TViewDataForm> ui;
    std::unique_ptr<TUniQuery> FQuery;
    TDataSetModel* FModel = nullptr; // owned by the window
    TDBObjectFactory* FDatabase = nullptr; // not owned
};
