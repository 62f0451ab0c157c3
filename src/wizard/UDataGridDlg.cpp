#include "wizard/UDataGridDlg.h"

#include "ui_UDataGridDlg.h"

#include "core/UExceptions.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniQuery.h"
#include "wizard/UDataConvertController.h"
#include "wizard/UGridDelegates.h"
#include "wizard/UHelp.h"

#include <QBrush>
#include <QColor>

namespace {
// No column is made wider than this by its values; the user may widen it.
constexpr int kMaxColumnWidth = 240;

TDataGridDlg::TShowDataHandler& ShowDataHandler() {
    static TDataGridDlg::TShowDataHandler handler;
    return handler;
}
} // namespace

TQueryTableModel::TQueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryTableModel::~TQueryTableModel() {
    Close();
}

void TQueryTableModel::Open(TDBObjectFactory* db, const QString& sql) {
    if (!db || !db->Connection())
        throw Exception(QStringLiteral("The database is not logged on."));
    beginResetModel();
    FColumns.clear();
    FRows.clear();
    FNulls.clear();
    FQuery = std::make_unique<TUniQuery>();
    FQuery->SetConnection(db->Connection());
    FQuery->ParamCheck = false;
    FQuery->FetchRows = BlockRows;
    try {
        FQuery->SetSQL(sql);
        FQuery->Open();
        if (FQuery->Active())
            FColumns = FQuery->FieldNames();
    } catch (...) {
        FQuery.reset();
        endResetModel();
        throw;
    }
    endResetModel();
    if (canFetchMore({}))
        fetchMore({});
}

void TQueryTableModel::Close() {
    if (FQuery)
        FQuery->Close();
    FQuery.reset();
}

int TQueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FRows.size());
}

int TQueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TQueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FRows.size())
        return {};
    const bool isNull = FNulls[index.row()].value(index.column());
    if (isNull)
        return UNullCell::Data(role);
    if (role == Qt::DisplayRole)
        return FRows[index.row()].value(index.column());
    return {};
}

QVariant TQueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return FColumns.value(section);
    return section + 1;
}

bool TQueryTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && FQuery && FQuery->Active() && !FQuery->Eof();
}

void TQueryTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    QList<QStringList> rows;
    QList<QList<bool>> nulls;
    try {
        for (int i = 0; i < BlockRows && !FQuery->Eof(); ++i) {
            QStringList row;
            QList<bool> rowNulls;
            for (int c = 0; c < FColumns.size(); ++c) {
                const TUniField* field = FQuery->Fields(c);
                rowNulls << field->IsNull();
                row << (field->IsNull() ? QString() : field->AsString());
            }
            rows << row;
            nulls << rowNulls;
            FQuery->Next();
        }
    } catch (const std::exception& error) {
        // The rows read before the error stay; the rest of the result is given up.
        FQuery->Close();
        TDataConvertView::ReportError(error);
    }
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(FRows.size()), int(FRows.size() + rows.size() - 1));
    FRows << rows;
    FNulls << nulls;
    endInsertRows();
}

TDataGridDlg::TDataGridDlg(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::DataGridDlg>()), FModel(new TQueryTableModel(this)) {
    FUi->setupUi(this);
    THelp::SetTopic(this, THelp::DataView);
    FUi->grdData->setModel(FModel);
    UGridCells::Compact(FUi->grdData);
    UGridCells::GrowColumnsWithRows(FUi->grdData, kMaxColumnWidth);
    connect(FUi->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] { UpdateRowCount(); });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateRowCount(); });
}

TDataGridDlg::~TDataGridDlg() = default;

void TDataGridDlg::Open(TDBObjectFactory* db, const QString& sql) {
    setWindowTitle(sql);
    FUi->lblSql->setText(sql);
    FModel->Open(db, sql);
    UpdateRowCount();
    // The first block decides the widths; a long text does not make a column wider than a third of
    // the window.
    FUi->grdData->resizeColumnsToContents();
    for (int c = 0; c < FModel->columnCount(); ++c)
        FUi->grdData->setColumnWidth(c, qMin(FUi->grdData->columnWidth(c), kMaxColumnWidth));
}

void TDataGridDlg::UpdateRowCount() {
    const int rows = FModel->rowCount();
    FUi->lblRows->setText(FModel->canFetchMore({}) ? QString::number(rows) + QStringLiteral("+ rows")
                                                   : QString::number(rows) + QStringLiteral(" rows"));
}

void TDataGridDlg::SetShowDataHandler(TShowDataHandler handler) {
    ShowDataHandler() = std::move(handler);
}

void TDataGridDlg::ShowData(TDBObjectFactory* db, const QString& sql, QWidget* parent) {
    if (ShowDataHandler()) {
        ShowDataHandler()(db, sql, parent);
        return;
    }
    TDataGridDlg dialog(parent);
    try {
        dialog.Open(db, sql);
    } catch (const std::exception& error) {
        TDataConvertView::ReportError(error);
        return;
    }
    dialog.exec();
}
