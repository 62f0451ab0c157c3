#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TDBObjectFactory;
class TUniQuery;

namespace Ui {
class DataGridDlg;
}

// The rows of a statement as a grid model that reads them as they are scrolled into view: opening it
// reads the column names and the first block; each `fetchMore` reads the next block. Only the rows
// shown so far are held. A NULL shows as every grid shows it (`UNullCell`).
class TQueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows read per block.
    static constexpr int BlockRows = 200;

    explicit TQueryTableModel(QObject* parent = nullptr);
    ~TQueryTableModel() override;

    // Runs `sql` on `db`'s connection. Errors of the statement propagate.
    void Open(TDBObjectFactory* db, const QString& sql);
    void Close();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    std::unique_ptr<TUniQuery> FQuery;
    QStringList FColumns;
    QList<QStringList> FRows;
    QList<QList<bool>> FNulls;
};

// A modal window over the rows of a statement on one database (a table's data from a page of the
// wizard): the statement, the grid, the number of rows read so far and Close.
class TDataGridDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDataGridDlg(QWidget* parent = nullptr);
    ~TDataGridDlg() override;

    // Runs `sql` on `db` into the grid. Errors of the statement propagate.
    void Open(TDBObjectFactory* db, const QString& sql);
    TQueryTableModel* Model() const { return FModel; }

    // Opens the window modally on `sql`; an error of the statement is shown instead.
    static void ShowData(TDBObjectFactory* db, const QString& sql, QWidget* parent = nullptr);
    // Installs a replacement for `ShowData` (the data view of the main window, or a test's recorder);
    // an empty one restores this window.
    using TShowDataHandler = std::function<void(TDBObjectFactory* db, const QString& sql, QWidget* parent)>;
    static void SetShowDataHandler(TShowDataHandler handler);

private:
    void UpdateRowCount();

    std::unique_ptr<Ui::DataGridDlg> FUi;
    TQueryTableModel* FModel;
};
