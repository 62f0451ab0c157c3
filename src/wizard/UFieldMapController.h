#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class TComboBoxDelegate;
class TDestOptions;
class TSourceOptions;
class TTableDestOptions;

class TFieldMapUIPackage : public TPartUIPackage {
    BW_CLASS(TFieldMapUIPackage)
public:
    QCheckBox* cbMapColumns = nullptr; // optional: no page of this product has one
    QTableWidget* grdFields = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    void Bind(QWidget* window) override;
};

// The column map grid: one row per source column with Include, the source name, the destination
// column (Table Field), the date or number format and the NULLIF text (hidden when the product shows
// no NULLIF column). Select All and Select None count as a change of the view.
class TFieldMapView : public TDataConvertView {
    BW_CLASS(TFieldMapView)
public:
    enum TColumn { ColInclude = 0, ColSource = 1, ColTableField = 2, ColFormat = 3, ColNullIf = 4 };

    TFieldMapView(TFieldMapUIPackage& package, bool showNullIf);

    // Without a map check box the map is always enabled.
    bool MapEnabled() const;
    void SetMapEnabled(bool enabled);

    void SetTableFieldChoices(const QStringList& names);
    QStringList TableFieldChoices() const;
    // The format choices; an empty list hides the format column and gives its width to the name
    // columns.
    void SetFormatChoices(const QStringList& formats);

    int RowCount() const;
    void SetRowCount(int rows);
    bool Included(int row) const;
    void SetIncluded(int row, bool included);
    QString SourceName(int row) const;
    void SetSourceName(int row, const QString& name);
    QString TableField(int row) const;
    void SetTableField(int row, const QString& name);
    QString Format(int row) const;
    void SetFormat(int row, const QString& format);
    QString NullIf(int row) const;
    void SetNullIf(int row, const QString& text);
    void IncludeAll(bool include);

    // An unchecked map check box: valid. Otherwise: no included row ("please select table
    // fields."), an included row without Table Field ("please config field #" + n), two included
    // rows with the same Table Field ("field #" + k + " should not same as field #" + i + " please
    // change it."). The grid is focused and the named row selected.
    bool IsValid() override;
    // Shows `text`, focuses the grid and selects `row` (none for -1).
    void Refuse(const QString& text, int row);

    TFieldMapUIPackage& Package;

protected:
    TComboBoxDelegate* FTableFields;
    TComboBoxDelegate* FFormats;
};

// The column map grid of a table destination: a Table Field picked in a row is announced
// (`OnTableFieldChosen`) so that the row's format can be detected; an edit of the grid is passed to
// `OnGridEdited`, which this product leaves unset.
class TTableFieldMapView : public TFieldMapView {
    BW_CLASS(TTableFieldMapView)
public:
    TTableFieldMapView(TFieldMapUIPackage& package, bool showNullIf);
    std::function<void(int row)> OnTableFieldChosen;
    std::function<void(int row, int column)> OnGridEdited;
};

// Moves the column map between the grid and the source item (`Columns`, `SelectedColumnNames`,
// `MapColumns`) and the destination item (`DestFields`, `Formats`, `NullIfs`), maps columns by name
// or position, and turns the map into the fields map string of a table pair and back.
class TFieldMapController : public TDataConvertController {
    BW_CLASS(TFieldMapController)
public:
    // Whether the grid shows the NULLIF column (the session factory's `ShowNullIfColumn`).
    bool ShowNullIfColumn = true;

    TSourceOptions* Source() const { return FSource; }
    TDestOptions* Dest() const { return FDest; }
    TFieldMapView* MapView() const { return static_cast<TFieldMapView*>(View()); }

    void CreateView(TUIPackage* package) override;
    void InitUI() override;
    void StoreViewToOptions() override;
    void LoadOptionsToView() override;

    // The destination's date format matcher's format for `field` over column `row` of the source's
    // sample; empty for a column that takes no format.
    virtual QString DetectRowFormat(const QString& field, int row);
    // One row per source column: included, its name, no Table Field, NULLIF "NULL".
    virtual void FillRows();
    // The Table Field choices: the destination's columns. None here.
    virtual void RefreshDestFields();
    // Keeps the destination item and takes its format choices.
    virtual void SetDestOptions(TDestOptions* dest);
    // `FillRows`, then `AutoMap`.
    virtual void SourceChanged();
    // `RefreshDestFields`, `FillRows`, then `AutoMap`.
    virtual void TargetChanged();
    void SetSourceOptions(TSourceOptions* source) { FSource = source; }

    // Maps every row by name (letter case ignored), then by the name with ".", ":", "\" and "/" made
    // "_", then by position when both sides have as many columns.
    void AutoMap();
    // For every row: Include ("-1"/"0"), source name, Table Field, format and "0", joined by ";";
    // rows joined by "|".
    QString GetMapString() const;
    // The grid from a fields map string.
    void ApplyMapString(const QString& text);

private:
    TSourceOptions* FSource = nullptr; // not owned
    TDestOptions* FDest = nullptr;     // not owned
};

// The column map of a table destination: the Table Field choices are the destination table's
// columns, and an Update Key must be mapped.
class TTableFieldMapController : public TFieldMapController {
    BW_CLASS(TTableFieldMapController)
public:
    TTableDestOptions* TableDest() const;
    void CreateView(TUIPackage* package) override;
    void RefreshDestFields() override;
    // An Update or Upsert load whose key no included row maps: "Please check Update Key: " + key.
    bool IsValid() override;
};

// The column map of a destination set: none.
class TNullFieldMapController : public TFieldMapController {
    BW_CLASS(TNullFieldMapController)
public:
    void CreateView(TUIPackage*) override {}
    void InitUI() override {}
    void StoreViewToOptions() override {}
    void LoadOptionsToView() override {}
    void FillRows() override {}
    void SourceChanged() override {}
    void TargetChanged() override {}
};
