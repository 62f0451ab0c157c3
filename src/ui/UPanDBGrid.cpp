#include "ui/UPanDBGrid.h"

#include "ui/UDataSetModel.h"
#include "wizard/UGridDelegates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

void TDBGridSelectOptions::SelectColumn(int index) {
    FKind = Column;
    FColumn = index;
    FRow = -1;
}

void TDBGridSelectOptions::SelectRow(int row) {
    FKind = Row;
    FColumn = -1;
    FRow = row;
}

void TDBGridSelectOptions::SelectCell(int column, int row) {
    FKind = Cell;
    FColumn = column;
    FRow = row;
}

void TDBGridSelectOptions::SelectAll() {
    FKind = All;
    FColumn = -1;
    FRow = -1;
}

void TDBGridSelectOptions::Clear() {
    FKind = None;
    FColumn = -1;
    FRow = -1;
}

QString TDBGridSelectOptions::SelectionText() const {
    TDataSetModel* model = FGrid ? FGrid->DataModel() : nullptr;
    if (!model || model->rowCount() == 0 || FKind == None)
        return {};
    QString text;
    switch (FKind) {
    case Column: {
        model->FetchAll();
        text = model->FieldNames().value(FColumn) + kCrLf;
        for (int r = 0; r < model->rowCount(); ++r)
            text += model->Text(r, FColumn) + kCrLf;
        break;
    }
    case Row: {
        QStringList values;
        for (int c = 0; c < model->columnCount(); ++c)
            values << model->Text(FRow, c);
        text = values.join(QLatin1Char('\t'));
        break;
    }
    case Cell:
        text = model->Text(FRow, FColumn);
        break;
    case All: {
        model->FetchAll();
        text = model->FieldNames().join(QLatin1Char('\t')) + kCrLf;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < model->columnCount(); ++c)
                values << model->Text(r, c);
            text += values.join(QLatin1Char('\t')) + kCrLf;
        }
        break;
    }
    case None:
        break;
    }
    return text;
}

void TDBGridSelectOptions::CopySelection() const {
    const QString text = SelectionText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
    FSelect.SetGrid(this);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        FSelect.SelectColumn(column);
    });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) { FSelect.SelectRow(row); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { FSelect.SelectCell(index.column(), index.row()); });
    if (auto* corner = findChild<QAbstractButton*>()) {
        connect(corner, &QAbstractButton::clicked, this, [this] {
            if (FSelect.Kind() != TDBGridSelectOptions::All)
                FSelect.SelectAll();
        });
    }
    verticalHeader()->setMinimumWidth(FIndicatorWidth);
    // Rows scrolled into view may hold longer values than the first ones: their columns widen.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { GrowColumns(); });
}

void TPanDBGrid::GrowColumns() {
    if (FModel)
        UGridCells::GrowColumns(this, MaxColumnWidth);
}

void TPanDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        UpdateIndicatorWidth();
    }
}

TPanDBGrid::~TPanDBGrid() = default;

void TPanDBGrid::SetDataModel(TDataSetModel* model) {
    if (FModel)
        disconnect(FModel, nullptr, this, nullptr);
    FModel = model;
    FSelect.Clear();
    setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::rowsInserted, this, &TPanDBGrid::UpdateIndicatorWidth);
}

void TPanDBGrid::UpdateIndicatorWidth() {
    if (!FModel)
        return;
    // The number of the last row read needs the most digits; the column only grows.
    const int needed = fontMetrics().horizontalAdvance(QString::number(FModel->rowCount())) + 16;
    if (needed > FIndicatorWidth) {
        FIndicatorWidth = needed;
        verticalHeader()->setMinimumWidth(FIndicatorWidth);
    }
}

void TPanDBGrid::FitColumns() {
    if (!FModel)
        return;
    resizeColumnsToContents();
    for (int c = 0; c < FModel->columnCount(); ++c)
        if (columnWidth(c) > MaxColumnWidth)
            setColumnWidth(c, MaxColumnWidth);
}
