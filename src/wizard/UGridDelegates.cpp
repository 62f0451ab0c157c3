/*
 * Item delegates and helpers for the table grids. A combo box editor commits each pick at once and
 * writes back only changed text. A button delegate draws a small "..." button at the right end of
 * each cell, shows its tip and reports left clicks on it. The UGridCells helpers keep compact rows
 * following font changes, widen columns to their content up to a limit, create check and text
 * items on demand, select and reveal a row, and turn an outcome word into a colour.
 */
#include "wizard/UGridDelegates.h"

#include "engine/UGridBatchOutputer.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

QWidget* TComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    // An editable combo accepts typed text that is not among Items.
    combo->setEditable(Editable);
    combo->addItems(Items);
    // A choice counts as soon as it is picked, not only when the cell loses the focus.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // createEditor is const, but commitData is a non-const signal. The connection is tied to
        // the delegate and ends when the combo is destroyed.
        auto* self = const_cast<TComboBoxDelegate*>(this);
        Q_EMIT self->commitData(combo);
    });
    return combo;
}

void TComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int at = combo->findText(text, Qt::MatchExactly);
    // A value missing from Items shows as typed text in an editable combo. A non-editable combo
    // shows no selection, so committing it without a pick writes an empty text.
    if (at >= 0)
        combo->setCurrentIndex(at);
    else if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(-1);
}

void TComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = combo->currentText();
    // An unchanged value gets no setData call, so it raises no change notification.
    if (model->data(index, Qt::EditRole).toString() != text)
        model->setData(index, text, Qt::EditRole);
}

QRect TButtonColumnDelegate::ButtonRect(const QRect& cell) {
    // The button takes at most 24 pixels at the cell's right edge, inset by one pixel. For
    // example, a cell spanning x 100 to 199 gives a button from x 176, 23 wide and two pixels
    // shorter than the cell. A cell narrower than 24 is covered entirely.
    const int width = qMin(24, cell.width());
    return QRect(cell.right() - width + 1, cell.top() + 1, width - 1, cell.height() - 2);
}

void TButtonColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem textOption = option;
    // The text is clipped to end 2 pixels left of the button, so it never runs under it.
    textOption.rect.setRight(ButtonRect(option.rect).left() - 2);
    QStyledItemDelegate::paint(painter, textOption, index);
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* widget = option.widget;
    // Without a widget in the option, the application style is used.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool TButtonColumnDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The button's tip shows only when ButtonTip is set and the pointer is over the button.
    // Elsewhere the default help applies, such as the item's own tool tip.
    if (event && event->type() == QEvent::ToolTip && !ButtonTip.isEmpty() &&
        ButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), ButtonTip, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool TButtonColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                        const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The button reacts on release. Returning true marks the event as handled, so the click does
    // not also start an edit.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT ButtonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace UGridCells {

namespace {
// Sets a compact grid's row height again when its font changes.
class TRowHeightFollower : public QObject {
public:
    // The fixed object name lets Compact find a follower it already installed.
    static inline const QString Name = QStringLiteral("RowHeightFollower");

    // Parented to the grid, so it is deleted with the grid.
    explicit TRowHeightFollower(QTableView* grid) : QObject(grid) {
        setObjectName(Name);
        grid->installEventFilter(this);
    }
    static void Apply(QTableView* grid) {
        // The row height is the font height plus 8 pixels of padding; a 16-pixel font gives
        // 24-pixel rows.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange)
            if (auto* grid = qobject_cast<QTableView*>(watched))
                Apply(grid);
        // Returning false lets the grid still handle the font change itself.
        return false;
    }
};
} // namespace

void Compact(QTableView* grid) {
    grid->setWordWrap(false);
    // Fixed sections keep every row at the default section size, which Apply sets.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TRowHeightFollower::Apply(grid);
    // The check stops repeated Compact calls from installing a second follower on the same grid.
    if (!grid->findChild<QObject*>(TRowHeightFollower::Name, Qt::FindDirectChildrenOnly))
        new TRowHeightFollower(grid);
}

void GrowColumns(QTableView* grid, int maxWidth) {
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Hidden columns keep their width.
        if (grid->isColumnHidden(c))
            continue;
        // The width the rows in view need, within the limit of a column.
        const int wanted = std::min(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c), maxWidth);
        // Columns only ever grow. For example, a column 80 wide whose rows want 300, with a limit
        // of 200, becomes 200 wide, while one already 250 wide stays 250.
        if (wanted > grid->columnWidth(c))
            grid->setColumnWidth(c, wanted);
    }
}

void GrowColumnsWithRows(QTableView* grid, int maxWidth) {
    // Scrolling brings new rows into view, so the columns are grown again for them. Each call adds
    // another connection, and the grid as context removes it with the grid.
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid,
                     [grid, maxWidth] { GrowColumns(grid, maxWidth); });
}

void SetChecked(QTableWidget* grid, int row, int column, bool checked) {
    QTableWidgetItem* item = grid->item(row, column);
    // A missing item is created as checkable but not editable. An existing item keeps its own
    // flags.
    if (!item) {
        item = new QTableWidgetItem();
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        grid->setItem(row, column, item);
    }
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool IsChecked(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    // A cell without an item counts as unchecked.
    return item && item->checkState() == Qt::Checked;
}

void SetText(QTableWidget* grid, int row, int column, const QString& text, bool editable) {
    QTableWidgetItem* item = grid->item(row, column);
    // `editable` affects only a newly created item; an existing item's flags are left as they are.
    if (!item) {
        item = new QTableWidgetItem();
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

QString Text(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    // A cell without an item reads as an empty string.
    return item ? item->text() : QString();
}

void SelectRow(QTableWidget* grid, int row) {
    // A row outside the grid, such as -1, changes nothing.
    if (row < 0 || row >= grid->rowCount())
        return;
    grid->selectRow(row);
    // The view scrolls to the row's item in column 0, or in column 1 when column 0 has none.
    grid->scrollToItem(grid->item(row, 0) ? grid->item(row, 0) : grid->item(row, 1));
}

QColor OutcomeColor(const QString& word) {
    // Each colour the batch outputer assigns to the word becomes a concrete colour. Olive, and any
    // value the switch does not return for, gives dark yellow (0x80, 0x80, 0x00).
    switch (TGridBatchOutputer::OutcomeColor(word)) {
    case TGridBatchOutputer::TOutcomeColor::Red:
        return Qt::red;
    case TGridBatchOutputer::TOutcomeColor::Purple:
        return QColor(0x80, 0x00, 0x80);
    case TGridBatchOutputer::TOutcomeColor::Green:
        return QColor(0x00, 0x80, 0x00);
    case TGridBatchOutputer::TOutcomeColor::Olive:
        break;
    }
    return QColor(0x80, 0x80, 0x00);
}

} // namespace UGridCells
