#pragma once

#include "wizard/UTableSourceController.h"

#include <QList>
#include <QStringList>
#include <memory>

class QTableWidget;
class QTableWidgetItem;

// A table or query source page with the sample grid of the source's first rows under it.
class TShowDataSourceUIPackage : public TSourceUIPackage {
    BW_CLASS(TShowDataSourceUIPackage)
public:
    // `inner` is the package of the table or the query (owned).
    explicit TShowDataSourceUIPackage(std::unique_ptr<TSourceUIPackage> inner);
    ~TShowDataSourceUIPackage() override;

    TSourceUIPackage* Inner() const { return FInner.get(); }
    QTableWidget* grdData = nullptr; // optional
    void Bind(QWidget* window) override;

private:
    std::unique_ptr<TSourceUIPackage> FInner;
};

// The sample grid of a source item, in the cells and widths of a grid whose column 0 and row 0 are
// fixed: row 0 holds the column names, column 0 the row numbers. On the page the fixed row and
// column are the grid's header.
class TSourceDataGridMapper {
public:
    // The largest width a column gets from its values.
    static constexpr int MaxColumnWidth = 200;
    // A column's width before names and values widen it.
    static constexpr int DefaultColumnWidth = 64;

    struct TGrid {
        int ColumnCount = 0;
        int RowCount = 0;
        // RowCount rows of ColumnCount texts; a NULL value is a null text, every other cell is not.
        QList<QStringList> Cells;
        // ColumnCount widths in pixels.
        QList<int> Widths;
    };

    // Columns: the column names (at least 1) + 1; rows: the sample rows (at least 1) + 1. A named
    // column is (name length) × `fontSize` wide; a value widens a column of at most 200 pixels to
    // (value length) × `fontSize`, and a column wider than 200 is set to 200.
    static TGrid Build(const QStringList& columnNames, const QList<QStringList>& rows, int fontSize);
    // Shows `grid` on `table`: row 0 as the column headers, column 0 as the row headers; NULL values
    // as every grid shows them.
    static void Show(const TGrid& grid, QTableWidget* table);
    // The item of a value cell of `grid` (row r, column c, both from 1).
    static QTableWidgetItem* NewValueItem(const TGrid& grid, int r, int c);
    // The width column `column` of `grid` gets on `table`: its width, but at least what its texts
    // need in the grid's fonts (up to 200 pixels), since the width rule counts characters and clips
    // short columns in proportional fonts.
    static int ShownWidth(const TGrid& grid, int column, const QTableWidget* table);
    // Fills `table` from the item's column names and sample rows.
    static void Fill(QTableWidget* table, const TSourceOptions& options);
};

// The source controller of the table and query pages: wraps the table or query controller and fills
// the sample grid each time it announces a change, before the change is passed on.
class TShowDataSourceController : public TSourceController {
    BW_CLASS(TShowDataSourceController)
public:
    // `inner` is the controller of the table or the query (owned).
    explicit TShowDataSourceController(std::unique_ptr<TSourceController> inner);

    TSourceController* Inner() const { return FInner; }

    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;
    // Fills the sample grid from the loaded item.
    void LoadOptionsToView() override;
    void FillGrid();

private:
    TSourceController* FInner;
};
