#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TDBDictionary;
class TSourceOptions;
class TSourceSchemaOptions;
class TSourceTableOptions;
class TTableSourceOptions;

// The base of the packages of a source item. `SetType` tells whether the item stands alone
// ("SetType1To1") or serves an item of a set.
class TSourceUIPackage : public TPartUIPackage {
    BW_CLASS(TSourceUIPackage)
public:
    QString SetType = QStringLiteral("SetType1To1");
};

// The base of the controllers of a source item: every one starts with the set type "SetType1To1"
// and is told the set's type when it serves an item of a set.
class TSourceController : public TDataConvertController {
    BW_CLASS(TSourceController)
public:
    QString SetType = QStringLiteral("SetType1To1");
    TSourceOptions* SourceOptions() const;
    // Stores what the user changed without announcing it yet (a query typed but not shown), so that
    // the next page works with what the page shows. Nothing here but passing it on.
    virtual void CommitPendingEdits();
};

class TSourceSchemaUIPackage : public TPartUIPackage {
    BW_CLASS(TSourceSchemaUIPackage)
public:
    QLabel* lblSourceSchema = nullptr;
    QComboBox* cbbSourceSchema = nullptr;
    QCheckBox* chkShowViews = nullptr;
    void Bind(QWidget* window) override;
};

class TSourceTableUIPackage : public TPartUIPackage {
    BW_CLASS(TSourceTableUIPackage)
public:
    QLabel* lblSourceTable = nullptr;
    QComboBox* cbbSourceTable = nullptr;
    QPushButton* btnShowSourceTableData = nullptr; // optional
    void Bind(QWidget* window) override;
};

// The schema and the table of a table source. Inside a set the two lists are disabled and Show Views
// is hidden.
class TTableSourceUIPackage : public TSourceUIPackage {
    BW_CLASS(TTableSourceUIPackage)
public:
    TSourceSchemaUIPackage Schema;
    TSourceTableUIPackage Table;
    void Bind(QWidget* window) override;
};

// The schema list of a source and its Show Views box, over the source catalogue. Without schemas
// (SQLite) the list and its label are hidden and Show Views takes the list's place.
class TSourceSchemaView : public TDataConvertView {
    BW_CLASS(TSourceSchemaView)
public:
    explicit TSourceSchemaView(TSourceSchemaUIPackage& package);

    QString SchemaName() const;
    bool ShowViews() const;
    // Selects the schema `name`; a name the list lacks shows "Source DB Schema: \"<name>\" not
    // exists.". Nothing happens for an empty name.
    void SelectSchema(const QString& name);
    void SetShowViews(bool showViews);
    // A list with items and an empty text: "choice or input schema name".
    bool IsValid() override;

    TSourceSchemaUIPackage& Package;
};

class TSourceSchemaController : public TSourceController {
    BW_CLASS(TSourceSchemaController)
public:
    TSourceSchemaOptions* SchemaOptions() const;
    TSourceSchemaView* SchemaView() const;
    void CreateView(TUIPackage* package) override;
    // `SourceSchema` := the list's text, `ShowViews` := the box.
    void StoreViewToOptions() override;
    // The schema selected by name, then the box.
    void LoadOptionsToView() override;
};

// The table list of a source: the tables of the current schema, followed by its views when Show
// Views is on.
class TSourceTableView : public TDataConvertView {
    BW_CLASS(TSourceTableView)
public:
    explicit TSourceTableView(TSourceTableUIPackage& package);

    QString CurrentSchema;
    bool ShowViews = false;
    TDBDictionary* Dictionary() const;

    // Refills the list from the catalogue and selects the table that was selected, when it is still
    // there.
    void FillTables();
    // Takes the schema and Show Views of the schema part; refills the list when either changed.
    void SetSchema(const QString& schema, bool showViews);
    // Selects `name`; a name the list lacks shows "Source DB Table: \"<name>\" not exists." and
    // leaves no selection.
    void SelectTable(const QString& name);
    QString TableName() const;
    // An empty table: "choice or input table name".
    bool IsValid() override;

    TSourceTableUIPackage& Package;
};

class TSourceTableController : public TSourceController {
    BW_CLASS(TSourceTableController)
public:
    TSourceTableOptions* TableOptions() const;
    TSourceTableView* TableView() const;
    void CreateView(TUIPackage* package) override;
    // `SourceTable` := the list's text, with the schema and Show Views copies.
    void StoreViewToOptions() override;
    // The schema and Show Views copies, then the table selected by name.
    void LoadOptionsToView() override;
    // The set asks for the item's current table: selected and announced.
    void SelectCurrentTable();
};

// A table of the source database as the source item: the schema part and the table part. A change
// of either refreshes the item (its columns and sample) before it is announced.
class TTableSourceController : public TSourceController {
    BW_CLASS(TTableSourceController)
public:
    TTableSourceController();
    TTableSourceOptions* TableSourceOptions() const;
    TSourceSchemaController* SchemaController() const { return FSchema; }
    TSourceTableController* TableController() const { return FTable; }

    // Hands the schema and table options to the two parts.
    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;
    // Refreshes the item when its schema or table changed.
    void StoreViewToOptions() override;

private:
    void PartChanged(TDataConvertController* part);

    TSourceSchemaController* FSchema;
    TSourceTableController* FTable;
    QString FRefreshedFor;
};

// Moves `widget` into the grid cell of `place` (both in the same grid layout of `window`) when
// `place` is hidden; nothing happens when they share no grid layout.
void MoveIntoPlaceOf(QWidget* widget, QWidget* place);
