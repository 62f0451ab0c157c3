#pragma once

#include "db/UDataSetUpdater.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <vector>

class TUniDataSet;

// The rows of an open data set for a grid, fetched in blocks as the grid scrolls them into view
// (`canFetchMore`/`fetchMore`): a result of millions of rows opens at once and the model holds only
// the rows read so far. Values are kept as text (binary values as their bytes, NULL as an invalid
// variant); the row headers number the rows from 1.
//
// Edits are cached: `setData` keeps the new value and the row's values as read, until the owner writes
// them back (`PendingChanges`, then `AcceptChanges`) or drops them (`CancelChanges`).
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int DefaultBlockRows = 200;

    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    // Shows the open data set `dataSet` (not owned; null or closed shows nothing). The data set must stay
    // open and unused by others while the model shows it; `SetDataSet(nullptr)` lets it go.
    void SetDataSet(TUniDataSet* dataSet);
    TUniDataSet* DataSet() const { return FDataSet; }
    void SetEditable(bool editable) { FEditable = editable; }
    bool Editable() const { return FEditable; }
    int BlockRows = DefaultBlockRows;

    const QStringList& FieldNames() const { return FFieldNames; }
    // Per column: whether its values may be compared in a WHERE clause (not a large object).
    const QList<bool>& Comparable() const { return FComparable; }
    // Per column: whether it holds large text or bytes, shown in the text viewer.
    bool IsLargeColumn(int column) const;
    bool IsBinaryColumn(int column) const;

    // The value of a cell: text, bytes, or an invalid variant for NULL.
    QVariant Value(int row, int column) const;
    // A cell's text as the grid shows and copies it (bytes as upper-case hexadecimal, NULL empty).
    QString Text(int row, int column) const;
    // Reads every remaining row (copying a whole column or everything).
    void FetchAll();
    bool AtEnd() const { return FAtEnd; }
    // The error that ended the reading of rows, if any.
    const QString& FetchError() const { return FFetchError; }

    QList<TRowChange> PendingChanges() const;
    bool HasPendingChanges() const { return !FOriginals.isEmpty(); }
    // The cached edits were written: they become the rows' values as read.
    void AcceptChanges();
    // The cached edits are dropped: the rows show their values as read again.
    void CancelChanges();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // Reading further rows failed; the model shows the rows read so far.
    void FetchFailed(const QString& message);

private:
    TUniDataSet* FDataSet = nullptr; // not owned
    QStringList FFieldNames;
    QList<bool> FComparable;
    QList<bool> FLarge;
    QList<bool> FBinary;
    std::vector<QList<QVariant>> FRows;
    // Edited rows: their values as read.
    QHash<int, QList<QVariant>> FOriginals;
    bool FAtEnd = true;
    bool FEditable = false;
    QString FFetchError;
};
