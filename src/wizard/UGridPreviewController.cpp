#include "wizard/UGridPreviewController.h"

#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "wizard/UShowDataSourceController.h"

#include "wizard/UGridDelegates.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

void TGridPreviewUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    grdPreview = Require<QTableWidget>(window, QStringLiteral("grdPreview"));
}

QTableWidget* TGridPreviewController::Grid() const {
    auto* package = static_cast<TGridPreviewUIPackage*>(UIPackage());
    return package ? package->grdPreview : nullptr;
}

void TGridPreviewController::CreateView(TUIPackage*) {
    SetView(std::make_unique<TDataConvertView>());
}

void TGridPreviewController::InitUI() {
    if (QTableWidget* grid = Grid()) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        UGridCells::Compact(grid);
        grid->verticalHeader()->setVisible(false);
        grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
        grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    Reset();
}

void TGridPreviewController::Reset() {
    QTableWidget* grid = Grid();
    if (!grid)
        return;
    grid->clear();
    grid->setColumnCount(2);
    grid->setRowCount(1);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnHidden(c, false);
    grid->setColumnWidth(0, 20);
    grid->setColumnWidth(1, 64);
}

void TGridPreviewController::FillRows() {
    QTableWidget* grid = Grid();
    Reset();
    if (!grid || !Source || Source->AllColumnNames.isEmpty())
        return;
    const int fontSize = qMax(1, grid->font().pointSize());
    const TSourceDataGridMapper::TGrid sample =
        TSourceDataGridMapper::Build(Source->AllColumnNames, Source->SampleRows, fontSize);
    grid->setColumnCount(sample.ColumnCount);
    grid->setRowCount(sample.RowCount - 1);
    grid->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    for (int r = 1; r < sample.RowCount; ++r)
        for (int c = 0; c < sample.ColumnCount; ++c) {
            QTableWidgetItem* item = c == 0 ? new QTableWidgetItem(sample.Cells[r][c])
                                            : TSourceDataGridMapper::NewValueItem(sample, r, c);
            if (c == 0)
                item->setBackground(grid->palette().button());
            grid->setItem(r - 1, c, item);
        }
    grid->setColumnWidth(0, 20);
    for (int c = 1; c < sample.ColumnCount; ++c)
        grid->setColumnWidth(c, TSourceDataGridMapper::ShownWidth(sample, c, grid));
}

void TGridPreviewController::FillHeader() {
    QTableWidget* grid = Grid();
    if (!grid || !Source || !Dest)
        return;
    const QStringList& columns = Source->AllColumnNames;
    const QList<int>& selected = Source->Columns;
    const QStringList& dest = Dest->DestFields;
    auto destFor = [&](int i) -> QString {
        // Without a selection every column is copied, in source order.
        const qsizetype at = selected.isEmpty() ? i : selected.indexOf(i);
        return at >= 0 && at < dest.size() ? dest[at] : QString();
    };
    if (dest.size() == columns.size()) {
        for (int i = 0; i < columns.size() && i + 1 < grid->columnCount(); ++i)
            grid->setHorizontalHeaderItem(i + 1, new QTableWidgetItem(destFor(i)));
    } else if (!dest.isEmpty() && !columns.isEmpty()) {
        for (int i = 0; i < columns.size() && i + 1 < grid->columnCount(); ++i)
            grid->setHorizontalHeaderItem(
                i + 1,
                new QTableWidgetItem(selected.isEmpty() || selected.contains(i) ? destFor(i) : QString()));
    }
    const QFontMetrics header(grid->horizontalHeader()->font());
    for (int i = 0; i < columns.size() && i + 1 < grid->columnCount(); ++i) {
        grid->setColumnHidden(i + 1, !selected.isEmpty() && !selected.contains(i));
        // A destination name longer than the source's texts must not be clipped.
        const QTableWidgetItem* item = grid->horizontalHeaderItem(i + 1);
        const int needed = item ? header.horizontalAdvance(item->text()) + 14 : 0;
        if (grid->columnWidth(i + 1) < qMin(needed, TSourceDataGridMapper::MaxColumnWidth))
            grid->setColumnWidth(i + 1, qMin(needed, TSourceDataGridMapper::MaxColumnWidth));
    }
}

void TGridPreviewController::SourceChanged() {
    FillRows();
    FillHeader();
}

void TGridPreviewController::FieldMapChanged() {
    FillHeader();
}

void TGridPreviewController::LoadOptionsToView() {
    SourceChanged();
}

