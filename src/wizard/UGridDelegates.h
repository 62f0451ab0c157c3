#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

// How every grid of data shows a NULL value: the word NULL, grey and italic, so that it is told from
// an empty text and from a text that spells "NULL".
namespace UNullCell {
inline const QString Text = QStringLiteral("NULL");
// The cell's value for `role` when it holds NULL; an invalid variant for the roles it leaves alone.
inline QVariant Data(int role) {
    if (role == Qt::DisplayRole)
        return Text;
    if (role == Qt::ForegroundRole)
        return QColor(Qt::gray);
    if (role == Qt::FontRole) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    return {};
}
} // namespace UNullCell

// A grid column whose cells are chosen from a drop-down list: `Items` are the choices; with
// `Editable` other texts may be typed too. Committing a choice writes its text into the cell.
class TComboBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TComboBoxDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QStringList Items;
    bool Editable = false;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// A grid column whose cells show their text with a "..." button at the right edge; a click on the
// button announces `ButtonClicked` with the cell. The mouse resting on the button shows `ButtonTip`.
class TButtonColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TButtonColumnDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QString ButtonTip;

    // The button's place inside a cell's rectangle.
    static QRect ButtonRect(const QRect& cell);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void ButtonClicked(const QModelIndex& index);
};

class QTableView;
class QTableWidget;

// Cells of the wizard's grids.
namespace UGridCells {
// One line of text per row, rows as high as the text needs; the rows follow the grid's font when it
// changes (the desktop's font, or one the user chose).
void Compact(QTableView* grid);
// Widens, up to `maxWidth`, every column that the rows scrolled into view need wider, so that values
// further down are not cut to a few characters; no column narrows (the user's own widths stay).
void GrowColumnsWithRows(QTableView* grid, int maxWidth);
void GrowColumns(QTableView* grid, int maxWidth);
// A check box cell.
void SetChecked(QTableWidget* grid, int row, int column, bool checked);
bool IsChecked(const QTableWidget* grid, int row, int column);
// A text cell; read-only unless `editable`.
void SetText(QTableWidget* grid, int row, int column, const QString& text, bool editable = false);
QString Text(const QTableWidget* grid, int row, int column);
// Selects `row` and scrolls it into view.
void SelectRow(QTableWidget* grid, int row);
// The colour of an item's outcome word ("Success", "Partly", "Failed", ...) in a result column.
QColor OutcomeColor(const QString& word);
} // namespace UGridCells
