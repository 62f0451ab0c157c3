#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TDBDictionary;
class TDestSchemaOptions;
class TDestTableCreator;
class TDestTableOptions;
class TFileNameEdit;
class TRadioGroup;
class TSourceOptions;
class TTableDestOptions;

// The base of the controllers of the destination side: they learn when the source changed.
class TDestController : public TDataConvertController {
    BW_CLASS(TDestController)
public:
    // The source item changed (the wizard tells every destination controller); a destination that does
    // not depend on the source ignores it.
    virtual void SourceChanged(TSourceOptions* source) { (void)source; }
    // Shows the destination's data after a run (the run page's View); a destination with no data to
    // show (an SQL file) does nothing.
    virtual void ShowTargetData() {}
    // Whether the last change announced moved the destination to another table (rather than changing
    // how it is loaded); the column map follows only such changes, so that a new load type keeps the
    // user's map.
    virtual bool DestinationMoved() const { return true; }
};

class TDestSchemaUIPackage : public TPartUIPackage {
    BW_CLASS(TDestSchemaUIPackage)
public:
    QLabel* lblDestSchema = nullptr;
    QComboBox* cbbDestSchema = nullptr;
    QTableWidget* grdTableList = nullptr; // optional
    QCheckBox* chkCopyIndexes = nullptr;  // optional
    void Bind(QWidget* window) override;
};

class TDestTableUIPackage : public TPartUIPackage {
    BW_CLASS(TDestTableUIPackage)
public:
    QComboBox* cbbDestTable = nullptr;
    QToolButton* btnNewTable = nullptr;
    QToolButton* btnRefreshTables = nullptr;
    QComboBox* cbbLoadType = nullptr;
    QLabel* lblUpdateKey = nullptr;
    QComboBox* cbbUpdateKey = nullptr;
    TRadioGroup* rgSaveTo = nullptr; // owned by its group box
    QLabel* lblSqlFile = nullptr;
    TFileNameEdit* edtSqlFile = nullptr;
    QComboBox* cbbEncoding = nullptr;
    QPushButton* btnShowTableData = nullptr;  // optional
    QPushButton* btnShowTableCount = nullptr; // optional
    void Bind(QWidget* window) override;
};

// The schema and the table of a destination table.
class TTableDestUIPackage : public TPartUIPackage {
    BW_CLASS(TTableDestUIPackage)
public:
    TDestSchemaUIPackage Schema;
    TDestTableUIPackage Table;
    void Bind(QWidget* window) override;
};

// The schema list of the target database and, where the page has one, the grid of the schema's
// tables with a "..." button that shows a table's data.
class TDestSchemaView : public TDataConvertView {
    BW_CLASS(TDestSchemaView)
public:
    explicit TDestSchemaView(TDestSchemaUIPackage& package);

    QString SchemaName() const;
    // Selects `name`; a name that is not empty and that the list lacks selects the first schema. The
    // table grid is refilled.
    void SelectSchema(const QString& name);
    // One row per table of the schema, in the catalogue's order.
    void FillTableGrid();
    // The "Copy indexes and constraints" check box; false on a page without it.
    bool CopyIndexes() const;
    void SetCopyIndexes(bool copy);

    TDestSchemaUIPackage& Package;
};

class TDestSchemaController : public TDataConvertController {
    BW_CLASS(TDestSchemaController)
public:
    TDestSchemaOptions* SchemaOptions() const;
    TDestSchemaView* SchemaView() const;
    void CreateView(TUIPackage* package) override;
    // `DestSchema` := the list's text; `CopyIndexesAndConstraints` := the check box, where the page has
    // one.
    void StoreViewToOptions() override;
    void LoadOptionsToView() override;
};

// The destination table of one item: table, load type and update key, and the choice of saving to
// an SQL file instead.
class TDestTableView : public TDataConvertView {
    BW_CLASS(TDestTableView)
public:
    explicit TDestTableView(TDestTableUIPackage& package);
    ~TDestTableView() override;

    // The schema the table list shows; at first the target catalogue's default schema.
    QString CurrentSchema;
    TDBDictionary* Dictionary() const;
    TDestTableCreator* Creator() const { return FCreator.get(); }
    // The source item a new table is made from (not owned).
    TSourceOptions* SourceOptions = nullptr;
    // Whether a new table gets the source table's indexes and constraints too (the schema part's check
    // box).
    bool CopyIndexesAndConstraints = false;

    // The list := the current schema's tables.
    void RefreshTables();
    // Keeps `schema` as the current schema when it differs, refreshes the list and selects the table
    // that was selected (none when it is gone).
    void SetSchema(const QString& schema);
    // Selects `name` (none when absent) and rebuilds the update key choices.
    void SelectTable(const QString& name);
    // The catalogue's single-column unique keys of the table first, then its other columns.
    void RebuildUpdateKeys();
    // The update key row is visible exactly for "Update" and "Upsert".
    void UpdateKeyVisibility();
    // The SQL file row is enabled exactly when "SQL File" is chosen.
    void SaveToState();
    // New Table: the create-table dialog for the source item; a created table is listed, selected and
    // announced.
    void NewTable();

    QString TableName() const;
    QString LoadType() const;
    QString UpdateKey() const;
    QString SaveTo() const;
    QString SqlFile() const;
    QString Encoding() const;

    // "select table name", "select load type", "select update key", "enter SQL file name".
    bool IsValid() override;

    TDestTableUIPackage& Package;

private:
    std::unique_ptr<TDestTableCreator> FCreator;
};

class TDestTableController : public TDataConvertController {
    BW_CLASS(TDestTableController)
public:
    TDestTableOptions* TableOptions() const;
    TDestTableView* TableView() const;
    void CreateView(TUIPackage* package) override;
    // `DestTable`, `LoadType`, `UpdateKey`, `SaveTo`, `SaveToSqlFile`, `SqlToSqlEncoding` := the
    // controls' texts, in this order.
    void StoreViewToOptions() override;
    // Schema, table, load type, update key, save-to (the first choice for an unknown text), SQL file
    // and encoding, with the view's events suspended.
    void LoadOptionsToView() override;
    // Selects the destination table named like the source item; a selection is announced. A table
    // already chosen stays when the source item is the one it was chosen for (Back, then Next), and
    // always with `commonTarget` (the one table of several sources).
    void SourceChanged(TSourceOptions* source, bool commonTarget = false);

private:
    QString FChosenForSource;
};

// A table of the target database as the destination item: the schema part and the table part. The
// item is refreshed (its structure read) whenever its table changes.
class TTableDestController : public TDestController {
    BW_CLASS(TTableDestController)
public:
    TTableDestController();
    TTableDestOptions* TableDestOptions() const;
    TDestSchemaController* SchemaController() const { return FSchema; }
    TDestTableController* TableController() const { return FTable; }

    void SetOptions(TDataConvertModel* options) override;
    // The source item, for creating a table from it.
    void SetSourceOptions(TSourceOptions* source);
    void InitUI() override;
    // Refreshes the item when its table changed.
    void StoreViewToOptions() override;
    // Takes the loaded table as the one last read (loading read it).
    void LoadOptionsToView() override;
    void SourceChanged(TSourceOptions* source) override;
    // An SQL file is shown in the file viewer, a table's rows in the data grid.
    void ShowTargetData() override;
    bool DestinationMoved() const override { return FMoved; }

private:
    void PartChanged(TDataConvertController* part);

    TDestSchemaController* FSchema;
    TDestTableController* FTable;
    TSourceOptions* FSource = nullptr; // not owned
    bool FMoved = true;
    QString FRefreshedFor;
};
