#pragma once

#include "wizard/UTableSourceController.h"

class QPushButton;
class QTableWidget;
class TSchemaChoiceOptions;
class TSourceItemsOptions;

class TSourceItemsUIPackage : public TPartUIPackage {
    BW_CLASS(TSourceItemsUIPackage)
public:
    QTableWidget* grdTableList = nullptr;
    QTableWidget* grdCollectionList = nullptr; // optional: no page of this product has one
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnSelectNone = nullptr;
    void Bind(QWidget* window) override;
};

// The schema and the tables of a set of tables.
class TSchemaChoiceUIPackage : public TSourceUIPackage {
    BW_CLASS(TSchemaChoiceUIPackage)
public:
    TSourceSchemaUIPackage Schema;
    TSourceItemsUIPackage Items;
    void Bind(QWidget* window) override;
};

// The grid of a schema's tables with an Include check box per table, and Select All / Select None.
class TSourceItemsView : public TDataConvertView {
    BW_CLASS(TSourceItemsView)
public:
    explicit TSourceItemsView(TSourceItemsUIPackage& package);

    // One row per name, every row included.
    void Fill(const QStringList& names);
    // The names of the included rows, in grid order.
    QStringList IncludedNames() const;
    // Each row included exactly when its name is in `names`.
    void IncludeOnly(const QStringList& names);
    void IncludeAll(bool include);
    // No included row: "Please select items.".
    bool IsValid() override;

    TSourceItemsUIPackage& Package;
};

class TSourceItemsController : public TSourceController {
    BW_CLASS(TSourceItemsController)
public:
    // The schema whose tables the grid lists (not owned).
    TSourceSchemaOptions* SchemaOptions = nullptr;

    TSourceItemsOptions* ItemsOptions() const;
    TSourceItemsView* ItemsView() const;
    void CreateView(TUIPackage* package) override;
    // `SelectedItems` := the included names.
    void StoreViewToOptions() override;
    // The grid gets the schema's tables, each included when it is among `SelectedItems`.
    void LoadOptionsToView() override;
};

// The choice of a set of tables: a schema and its tables. Changing the schema (or Show Views)
// rebuilds the schema's table list and includes every table.
class TSchemaChoiceController : public TSourceController {
    BW_CLASS(TSchemaChoiceController)
public:
    TSchemaChoiceController();
    TSchemaChoiceOptions* ChoiceOptions() const;
    TSourceSchemaController* SchemaController() const { return FSchema; }
    TSourceItemsController* ItemsController() const { return FItems; }

    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;

private:
    void SchemaChanged();

    TSourceSchemaController* FSchema;
    TSourceItemsController* FItems;
};
