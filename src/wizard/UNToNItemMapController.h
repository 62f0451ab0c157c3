#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

#include <QHash>
#include <memory>

class QPushButton;
class QTableWidget;
class TButtonColumnDelegate;
class TComboBoxDelegate;
class TFieldsMapper;
class TNItemDestSetOptions;
class TNItemSourceSetOptions;
class TNToNItemMapController;
class TNToNItemMapOptions;
class TSchemaContainOptions;
class TTableFieldMapController;
class TTableItemMapDestColumnOptions;
class TTableItemMapSourceColumnOptions;

class TItemMapUIPackage : public TPartUIPackage {
    BW_CLASS(TItemMapUIPackage)
public:
    QTableWidget* grdTables = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    void Bind(QWidget* window) override;
};

// The item map part of wizards without a map page: binds nothing.
class TNullItemMapUIPackage : public TPartUIPackage {
    BW_CLASS(TNullItemMapUIPackage)
};

// The base of item map controllers: they follow the source and the target and show the items'
// results after a run. The wizard calls the handlers below on those events; a map that does not
// follow one leaves it empty.
class TItemMapController : public TDataConvertController {
    BW_CLASS(TItemMapController)
public:
    virtual void SourceChanged() {}
    virtual void TargetChanged() {}
    virtual void RefreshResults() {}
};

// The item map of wizards with one destination: none.
class TNullItemMapController : public TItemMapController {
    BW_CLASS(TNullItemMapController)
};

// The grid of table pairs: Include (hidden: every row is included), Source Item (with "..." showing
// the table's data), Destination Item (the destination schema's tables and "To Be Created"), Fields
// (a click opens "Map Fields"), Result and Rows (shown after a run; "..." shows the destination's
// data).
class TItemMapView : public TDataConvertView {
    BW_CLASS(TItemMapView)
public:
    enum TColumn { ColInclude = 0, ColSource = 1, ColDest = 2, ColFields = 3, ColResult = 4, ColRows = 5 };

    explicit TItemMapView(TItemMapUIPackage& package);

    std::function<void(int row)> OnSourceButton;
    std::function<void(int row)> OnRowsButton;
    std::function<void(int row)> OnFieldsClicked;
    std::function<void(int row)> OnDestChosen;

    int RowCount() const;
    // `names.size()` rows with the source names, every row included, no destination.
    void SetRows(const QStringList& names);
    bool Included(int row) const;
    void SetIncluded(int row, bool included);
    QString SourceName(int row) const;
    QString DestName(int row) const;
    void SetDestName(int row, const QString& name);
    QString Result(int row) const;
    void SetResult(int row, const QString& word);
    QString Rows(int row) const;
    void SetRowsText(int row, const QString& rows);
    QStringList DestChoices() const;
    void SetDestChoices(const QStringList& choices);
    // Shows the Result and Rows columns.
    void ShowResults(bool show);

    TItemMapUIPackage& Package;

private:
    TComboBoxDelegate* FDestChoices;
};

// A column of the item map grid, driven through the map controller's view.
class TItemMapColumnController : public TDataConvertController {
    BW_CLASS(TItemMapColumnController)
public:
    TNToNItemMapController* Map = nullptr; // the owner
    TItemMapView* MapView() const;
    TNToNItemMapOptions* MapOptions() const;
};

// The Source Item column: the source set's selected tables.
class TTableItemMapSourceColumnController : public TItemMapColumnController {
    BW_CLASS(TTableItemMapSourceColumnController)
public:
    TTableItemMapSourceColumnOptions* ColumnOptions() const;
    // The rows become the source set's selected tables, each included.
    void Refresh();
    // `IncludeAllSourceItems` := every row included.
    void StoreViewToOptions() override;
    // Marks the rows the pairs hold (or fills the grid from them when it is empty); includes every
    // row with `IncludeAllSourceItems`.
    void LoadOptionsToView() override;
    // No included row: "please select items".
    bool IsValid() override;
    // The source table's rows in the data grid.
    void ShowSourceData(int row);
    // The schema the source tables are read from.
    QString ContainerName;
};

// The Destination Item column: the destination schema's tables followed by "To Be Created".
class TTableItemMapDestColumnController : public TItemMapColumnController {
    BW_CLASS(TTableItemMapDestColumnController)
public:
    TTableItemMapDestColumnOptions* ColumnOptions() const;
    TSchemaContainOptions* Container() const;
    // The choices anew from the destination schema's tables.
    void RebuildChoices();
    // Every row gets the destination of its source's name (letter case ignored), else of the
    // cleaned name, else "To Be Created".
    void ChooseAutomatically();
    // The destination the automatic choice gives `sourceName` among `choices`.
    QString AutoChoice(const QString& sourceName, const QStringList& choices) const;
    // The pairs := one per row with its included flag, source and destination.
    void StoreViewToOptions() override;
    // Each row takes its pair's flag and destination (see the class comment of the map controller).
    void LoadOptionsToView() override;
    // A row showing "To Be Created" shows the name the run created its table under.
    void ShowCreatedNames();
    // The destination table's rows in the data grid; nothing for "To Be Created" or no destination.
    void ShowRowsData(int row);
};

// The Fields column: the "Map Fields" dialog of a row and the default maps of the rows whose
// destination is an existing table.
class TTableItemMapFiledsConfigColumnController : public TItemMapColumnController {
    BW_CLASS(TTableItemMapFiledsConfigColumnController)
public:
    explicit TTableItemMapFiledsConfigColumnController(bool showNullIfColumn);
    ~TTableItemMapFiledsConfigColumnController() override;

    TFieldsMapper* Mapper() const { return FMapper.get(); }
    TTableFieldMapController* FieldMap() const { return FFieldMap.get(); }
    TTableItemMapDestColumnOptions* ColumnOptions() const;

    // A row whose destination is "To Be Created": "You need choice a destination item before config
    // fields."; otherwise the row's pair is selected and "Map Fields" opens; OK stores its map.
    void FieldsClicked(int row);
    // A fresh default map for every row whose destination is an existing table (only those without
    // a stored map with `onlyMissing`).
    void ComputeDefaultMaps(bool onlyMissing);
    // A fresh default map for one row (dropped when its destination is to be created).
    void ComputeDefaultMap(int row);
    // After loading: the default maps of the rows without a stored map.
    void LoadOptionsToView() override;
    // Over the included rows with an existing destination: "please config table #" + n + " " +
    // table + " fields" without a map; "... field #" + k + " " + source column for a map entry that is
    // included but lacks a name.
    bool IsValid() override;

private:
    std::unique_ptr<TTableFieldMapController> FFieldMap;
    std::unique_ptr<TFieldsMapper> FMapper;
};

// The item map page of the many-to-many wizard (see the column controllers).
class TNToNItemMapController : public TItemMapController {
    BW_CLASS(TNToNItemMapController)
public:
    TNToNItemMapController(std::unique_ptr<TTableItemMapSourceColumnController> source,
                           std::unique_ptr<TTableItemMapDestColumnController> dest,
                           std::unique_ptr<TTableItemMapFiledsConfigColumnController> fields);

    TNToNItemMapOptions* MapOptions() const;
    TNItemSourceSetOptions* SourceSet() const;
    TNItemDestSetOptions* DestSet() const;
    TItemMapView* MapView() const { return static_cast<TItemMapView*>(View()); }
    TTableItemMapSourceColumnController* SourceColumn() const { return FSource; }
    TTableItemMapDestColumnController* DestColumn() const { return FDest; }
    TTableItemMapFiledsConfigColumnController* FieldsColumn() const { return FFields; }

    void SetOptions(TDataConvertModel* options) override;
    void CreateView(TUIPackage* package) override;
    void InitUI() override;
    // The source column re-reads the selected tables; rows that were there before keep their
    // destination (while it is still offered) and their map, new rows get the automatic choice and a
    // default map.
    void SourceChanged() override;
    // The destination choices are rebuilt; in the same destination schema every row keeps its
    // destination while it is still offered, and its map; rows whose destination changes (all of
    // them in another schema) are chosen automatically and get a default map.
    void TargetChanged() override;
    // After a run: the Result and Rows columns are shown and created tables named.
    void RefreshResults() override;
    // Remembers the opened session's destination schema (the columns load the rows).
    void LoadOptionsToView() override;

    // Aims the session's source item and destination item at the pair of `row`.
    void SelectPair(int row);

private:
    // The destination each row shows, by source name.
    QHash<QString, QString> ChosenDestinations() const;
    void Rechoose(const QHash<QString, QString>& kept);

    TTableItemMapSourceColumnController* FSource;
    TTableItemMapDestColumnController* FDest;
    TTableItemMapFiledsConfigColumnController* FFields;
    // The destination schema the rows were last chosen in.
    QString FChosenForSchema;
};
