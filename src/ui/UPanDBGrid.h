#pragma once

#include <QString>
#include <QTableView>

class TDataSetModel;
class TPanDBGrid;

// What the person selected in a result grid, and the text that copying the selection gives: lines end
// with CR LF and the values of a line are separated by TAB.
class TDBGridSelectOptions {
public:
    enum TKind : unsigned char { None = 0, Column = 1, Row = 2, Cell = 3, All = 4 };

    void SetGrid(TPanDBGrid* grid) { FGrid = grid; }
    TKind Kind() const { return FKind; }
    int ColumnIndex() const { return FColumn; }
    int RowIndex() const { return FRow; }

    void SelectColumn(int index);
    void SelectRow(int row);
    void SelectCell(int column, int row);
    void SelectAll();
    void Clear();

    // Column: its title, then each row's value, each on a line of its own; row: the row's values
    // without a line end; cell: its value; all: the titles, then one line per row. Empty when the
    // grid has no rows or nothing is selected. Copying a column or everything reads every row first.
    QString SelectionText() const;
    // Puts `SelectionText` on the clipboard (nothing when it is empty).
    void CopySelection() const;

private:
    TPanDBGrid* FGrid = nullptr; // not owned
    TKind FKind = None;
    int FColumn = -1;
    int FRow = -1;
};

// The result grid: rows numbered in the row headers (whose width only grows), columns no wider than
// `MaxColumnWidth` when a result is shown, and a selection model that copies a column (click on its
// title), a row (click on its number), a cell or everything (the top-left corner) to the clipboard.
class TPanDBGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int MaxColumnWidth = 200;

    explicit TPanDBGrid(QWidget* parent = nullptr);
    ~TPanDBGrid() override;

    void SetDataModel(TDataSetModel* model);
    TDataSetModel* DataModel() const { return FModel; }
    TDBGridSelectOptions& SelectOptions() { return FSelect; }

    // Sizes the columns to their contents, then narrows every column wider than `MaxColumnWidth`.
    void FitColumns();
    // Widens, up to `MaxColumnWidth`, every column that the rows in view need wider; none narrows.
    void GrowColumns();
    void CopySelection() const { FSelect.CopySelection(); }
    // The width of the row-number column so far; it never narrows while the grid lives.
    int IndicatorWidth() const { return FIndicatorWidth; }

protected:
    // A new font (the desktop's, or one the user chose) gives the rows and the row numbers their room.
    void changeEvent(QEvent* event) override;

private:
    void UpdateIndicatorWidth();

    TDataSetModel* FModel = nullptr; // not owned
    TDBGridSelectOptions FSelect;
    int FIndicatorWidth = 30;
};
