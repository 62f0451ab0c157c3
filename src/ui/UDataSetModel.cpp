/*
 * Turns an open data set into a grid model. SetDataSet resets the model and records, for each
 * column, its name and whether it is large or binary. fetchMore then reads rows in blocks of
 * BlockRows and appends them to FRows. The grid reads cells through data, which goes through Value
 * and Text. Edits go through setData, which stores text and keeps the row's first values in
 * FOriginals. PendingChanges compares those snapshots with the current rows, and AcceptChanges or
 * CancelChanges ends the cycle by dropping or restoring the snapshots.
 */
#include "ui/UDataSetModel.h"

#include "core/UExceptions.h"
#include "core/UFieldDataType.h"
#include "db/UUniDataSet.h"
#include "wizard/UGridDelegates.h"

#include <QBrush>
#include <QColor>

namespace {
bool IsLargeType(TFieldType type) { return IsLargeObjectFieldType(type); }
bool IsBinaryType(TFieldType type) { return IsBinaryFieldType(type); }
} // namespace

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel() = default;

void TDataSetModel::SetDataSet(TUniDataSet* dataSet) {
    beginResetModel();
    FDataSet = dataSet;
    FFieldNames.clear();
    FComparable.clear();
    FLarge.clear();
    FBinary.clear();
    FRows.clear();
    FOriginals.clear();
    FFetchError.clear();
    // A null or closed data set leaves the model at its end, so canFetchMore is false and no row
    // is ever read.
    FAtEnd = !dataSet || !dataSet->Active();
    if (!FAtEnd) {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const TUniField* field = dataSet->Fields(i);
            FFieldNames << field->FieldName();
            FLarge << IsLargeType(field->DataType());
            FBinary << IsBinaryType(field->DataType());
            FComparable << !IsLargeType(field->DataType());
        }
        // An empty result is at its end at once, so the grid never asks for a block.
        FAtEnd = dataSet->Eof();
    }
    endResetModel();
}

bool TDataSetModel::IsLargeColumn(int column) const { return FLarge.value(column, false); }

bool TDataSetModel::IsBinaryColumn(int column) const { return FBinary.value(column, false); }

QVariant TDataSetModel::Value(int row, int column) const {
    // Rows not yet fetched, and a column outside the row (through QList::value), come back as an
    // invalid variant, the same as NULL.
    if (row < 0 || size_t(row) >= FRows.size())
        return {};
    return FRows[size_t(row)].value(column);
}

QString TDataSetModel::Text(int row, int column) const {
    const QVariant value = Value(row, column);
    if (!value.isValid())
        return {};
    // Bytes show as two upper-case hex digits each: the bytes 0x0A 0xFF give "0AFF".
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    return value.toString();
}

void TDataSetModel::FetchAll() {
    // Stops when the data set reaches its end or a fetch fails, since both set FAtEnd.
    while (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

QList<TRowChange> TDataSetModel::PendingChanges() const {
    QList<int> rows = FOriginals.keys();
    // Sorted so the changes come in row order, because a QHash gives its keys in no set order.
    std::sort(rows.begin(), rows.end());
    QList<TRowChange> changes;
    for (const int row : rows) {
        TRowChange change;
        change.OldValues = FOriginals.value(row);
        const QList<QVariant>& now = FRows[size_t(row)];
        for (int c = 0; c < now.size(); ++c) {
            const QVariant& before = change.OldValues.at(c);
            const QVariant& after = now.at(c);
            // The validity test keeps a NULL and an empty text apart. Only the columns that differ
            // go into NewValues, keyed by column, so a row edited back to its values as read
            // yields no change.
            if (before.isValid() != after.isValid() || before != after)
                change.NewValues.insert(c, after);
        }
        if (!change.NewValues.isEmpty())
            changes << change;
    }
    return changes;
}

void TDataSetModel::AcceptChanges() { FOriginals.clear(); }

void TDataSetModel::CancelChanges() {
    for (auto it = FOriginals.constBegin(); it != FOriginals.constEnd(); ++it) {
        // Restores the snapshot and repaints the whole row, since any of its cells may have been
        // edited.
        FRows[size_t(it.key())] = it.value();
        Q_EMIT dataChanged(index(it.key(), 0), index(it.key(), columnCount() - 1));
    }
    FOriginals.clear();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FFieldNames.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // A NULL shows as such; editing it starts from an empty text.
    if (role != Qt::EditRole && !Value(index.row(), index.column()).isValid())
        return UNullCell::Data(role);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        QString text = Text(index.row(), index.column());
        // Long texts show their beginning; the text viewer shows them whole.
        if (role == Qt::DisplayRole && text.size() > 1000)
            text = text.left(1000) + QStringLiteral("...");
        return text;
    }
    // Every cell of an edited row takes this colour, not only the cells that changed.
    if (role == Qt::ForegroundRole && FOriginals.contains(index.row()))
        return QBrush(QColor(0x00, 0x00, 0xC0));
    return {};
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return FFieldNames.value(section);
    return section + 1;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (FEditable && index.isValid() && !IsBinaryColumn(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!FEditable || role != Qt::EditRole || !index.isValid() || IsBinaryColumn(index.column()))
        return false;
    QList<QVariant>& row = FRows[size_t(index.row())];
    // Every edit is stored as text, whatever type the editor gave.
    const QVariant text = QVariant(value.toString());
    if (row.at(index.column()).isValid() && row.at(index.column()) == text)
        return false;
    // The editor of a NULL starts from an empty text: left empty, it changes nothing, so a cell that
    // was only opened and left is not posted as an empty text in place of its NULL.
    if (!row.at(index.column()).isValid() && text.toString().isEmpty())
        return false;
    // The snapshot is taken on the first edit of a row only: after "a" is edited to "b" and then
    // "c", the original still holds "a".
    if (!FOriginals.contains(index.row()))
        FOriginals.insert(index.row(), row);
    row[index.column()] = text;
    Q_EMIT dataChanged(index, index);
    return true;
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !FAtEnd && FDataSet && FDataSet->Active();
}

void TDataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // Rows are gathered first and inserted with one beginInsertRows call. With BlockRows 200 and
    // 450 rows, three calls add 200, 200 and 50.
    std::vector<QList<QVariant>> block;
    block.reserve(size_t(BlockRows));
    try {
        while (int(block.size()) < BlockRows && !FDataSet->Eof()) {
            QList<QVariant> row;
            row.reserve(FFieldNames.size());
            for (int c = 0; c < FFieldNames.size(); ++c) {
                // Fields are read by position, so the data set's columns must keep the order
                // recorded by SetDataSet.
                const TUniField* field = FDataSet->Fields(c);
                if (field->IsNull())
                    row << QVariant();
                else if (FBinary.at(c))
                    row << QVariant(field->AsBytes());
                else
                    row << QVariant(field->AsString());
            }
            block.push_back(std::move(row));
            FDataSet->Next();
        }
        FAtEnd = FDataSet->Eof();
    } catch (const Exception& e) {
        // A failure ends fetching for good; the rows read before it in this block are still
        // inserted below.
        FAtEnd = true;
        FFetchError = e.Message();
    }
    if (!block.empty()) {
        const int first = int(FRows.size());
        beginInsertRows(QModelIndex(), first, first + int(block.size()) - 1);
        for (auto& row : block)
            FRows.push_back(std::move(row));
        endInsertRows();
    }
    // The error is emitted once: after it, canFetchMore is false and later calls return early.
    if (!FFetchError.isEmpty())
        Q_EMIT FetchFailed(FFetchError);
}
