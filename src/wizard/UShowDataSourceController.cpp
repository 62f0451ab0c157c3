#include "wizard/UShowDataSourceController.h"

#include "session/USourceOptions.h"

#include "wizard/UGridDelegates.h"

#include <QHeaderView>
#include <QTableWidget>

TShowDataSourceUIPackage::TShowDataSourceUIPackage(std::unique_ptr<TSourceUIPackage> inner)
    : FInner(std::move(inner)) {}

TShowDataSourceUIPackage::~TShowDataSourceUIPackage() = default;

void TShowDataSourceUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    FInner->SetType = SetType;
    FInner->Bind(window);
    grdData = Optional<QTableWidget>(window, QStringLiteral("grdData"));
    if (grdData) {
        grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
        UGridCells::Compact(grdData);
        grdData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    }
}

TSourceDataGridMapper::TGrid TSourceDataGridMapper::Build(const QStringList& columnNames,
                                                          const QList<QStringList>& rows, int fontSize) {
    TGrid grid;
    grid.ColumnCount = int(qMax<qsizetype>(columnNames.size(), 1)) + 1;
    grid.RowCount = int(qMax<qsizetype>(rows.size(), 1)) + 1;
    // Empty, not null: a cell no row fills is no NULL value.
    for (int r = 0; r < grid.RowCount; ++r)
        grid.Cells << QStringList(grid.ColumnCount, QStringLiteral(""));
    for (int c = 0; c < grid.ColumnCount; ++c)
        grid.Widths << DefaultColumnWidth;
    for (int i = 0; i < columnNames.size(); ++i) {
        grid.Cells[0][i + 1] = columnNames[i];
        if (!columnNames[i].isEmpty())
            grid.Widths[i + 1] = int(columnNames[i].size()) * fontSize;
    }
    for (int r = 0; r < rows.size(); ++r) {
        grid.Cells[r + 1][0] = QString::number(r + 1);
        for (int i = 0; i < rows[r].size() && i + 1 < grid.ColumnCount; ++i) {
            const QString& value = rows[r][i];
            grid.Cells[r + 1][i + 1] = value;
            int& width = grid.Widths[i + 1];
            const int wanted = int(value.size()) * fontSize;
            if (width <= MaxColumnWidth && width < wanted)
                width = wanted;
            if (width > MaxColumnWidth)
                width = MaxColumnWidth;
        }
    }
    return grid;
}

void TSourceDataGridMapper::Show(const TGrid& grid, QTableWidget* table) {
    table->clear();
    table->setColumnCount(grid.ColumnCount - 1);
    table->setRowCount(grid.RowCount - 1);
    QStringList headers = grid.Cells.value(0);
    headers.removeFirst();
    table->setHorizontalHeaderLabels(headers);
    QStringList numbers;
    for (int r = 1; r < grid.RowCount; ++r) {
        numbers << grid.Cells[r][0];
        for (int c = 1; c < grid.ColumnCount; ++c)
            table->setItem(r - 1, c - 1, NewValueItem(grid, r, c));
    }
    table->setVerticalHeaderLabels(numbers);
    for (int c = 1; c < grid.ColumnCount; ++c)
        table->setColumnWidth(c - 1, ShownWidth(grid, c, table));
}

QTableWidgetItem* TSourceDataGridMapper::NewValueItem(const TGrid& grid, int r, int c) {
    const QString& value = grid.Cells[r][c];
    auto* item = new QTableWidgetItem(value);
    if (value.isNull())
        for (const int role : {Qt::DisplayRole, Qt::ForegroundRole, Qt::FontRole})
            item->setData(role, UNullCell::Data(role));
    return item;
}

int TSourceDataGridMapper::ShownWidth(const TGrid& grid, int column, const QTableWidget* table) {
    const QFontMetrics cells(table->font());
    const QFontMetrics header(table->horizontalHeader()->font());
    constexpr int padding = 14;
    int needed = 0;
    for (int r = 0; r < grid.RowCount; ++r) {
        const QString& text = r > 0 && grid.Cells[r][column].isNull() ? UNullCell::Text : grid.Cells[r][column];
        needed = qMax(needed, (r == 0 ? header : cells).horizontalAdvance(text) + padding);
    }
    return qMax(grid.Widths.value(column), qMin(needed, MaxColumnWidth));
}

void TSourceDataGridMapper::Fill(QTableWidget* table, const TSourceOptions& options) {
    const int fontSize = qMax(1, table->font().pointSize());
    Show(Build(options.AllColumnNames, options.SampleRows, fontSize), table);
}

TShowDataSourceController::TShowDataSourceController(std::unique_ptr<TSourceController> inner)
    : FInner(static_cast<TSourceController*>(AddSubController(std::move(inner)))) {}

void TShowDataSourceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    FInner->SetOptions(options);
}

void TShowDataSourceController::InitUI() {
    auto* package = static_cast<TShowDataSourceUIPackage*>(UIPackage());
    FInner->SetType = SetType;
    FInner->SetUIPackage(package->Inner());
    FInner->OnChange = [this](TDataConvertController*) {
        FillGrid();
        NotifyChange(nullptr);
    };
    FillGrid();
}

void TShowDataSourceController::LoadOptionsToView() {
    FillGrid();
}

void TShowDataSourceController::FillGrid() {
    auto* package = static_cast<TShowDataSourceUIPackage*>(UIPackage());
    if (package && package->grdData && SourceOptions())
        TSourceDataGridMapper::Fill(package->grdData, *SourceOptions());
}
