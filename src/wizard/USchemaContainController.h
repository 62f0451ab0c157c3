#pragma once

#include "wizard/UTableDestController.h"

class TDestBatchDBOptions;
class TDestSetOptions;
class TNItemDestSetOptions;
class TSchemaContainOptions;

class TDestBatchDBUIPackage : public TPartUIPackage {
    BW_CLASS(TDestBatchDBUIPackage)
public:
    TRadioGroup* rgConvertType = nullptr; // owned by its group box
    void Bind(QWidget* window) override;
};

// The schema that receives a set of tables, with the list of its tables, and how the set is loaded.
class TSchemaContainUIPackage : public TPartUIPackage {
    BW_CLASS(TSchemaContainUIPackage)
public:
    TDestSchemaUIPackage Schema;
    TDestBatchDBUIPackage Batch;
    void Bind(QWidget* window) override;
};

// The destination area of the many-to-many wizard.
class TNItemDestSetUIPackage : public TPartUIPackage {
    BW_CLASS(TNItemDestSetUIPackage)
public:
    // `contain` is the package of the set's container (owned).
    explicit TNItemDestSetUIPackage(std::unique_ptr<TPartUIPackage> contain);
    ~TNItemDestSetUIPackage() override;
    TPartUIPackage* Contain() const { return FContain.get(); }
    void Bind(QWidget* window) override;

private:
    std::unique_ptr<TPartUIPackage> FContain;
};

// The import type of a set: "Replace", "Append" or "Struct Only".
class TDestBatchDBView : public TDataConvertView {
    BW_CLASS(TDestBatchDBView)
public:
    explicit TDestBatchDBView(TDestBatchDBUIPackage& package);
    TDestBatchDBUIPackage& Package;
};

class TDestBatchDBController : public TDataConvertController {
    BW_CLASS(TDestBatchDBController)
public:
    TDestBatchDBOptions* BatchOptions() const;
    void CreateView(TUIPackage* package) override;
    // `LoadType` := the chosen item's text.
    void StoreViewToOptions() override;
    // Selects the item equal to `LoadType`.
    void LoadOptionsToView() override;
};

// The schema container of a set of destination tables: its schema and its import type. A change
// rebuilds the container's list of existing tables before it is announced.
class TSchemaContainController : public TDestController {
    BW_CLASS(TSchemaContainController)
public:
    TSchemaContainController();
    TSchemaContainOptions* ContainOptions() const;
    TDestSchemaController* SchemaController() const { return FSchema; }
    TDestBatchDBController* BatchController() const { return FBatch; }

    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;
    void StoreViewToOptions() override;

private:
    TDestSchemaController* FSchema;
    TDestBatchDBController* FBatch;
};

// The destination of a one-to-one or many-to-one session: the controller of its one item, which is
// also told the source item (to create a table from it).
class T1ItemDestSetController : public TDestController {
    BW_CLASS(T1ItemDestSetController)
public:
    // `item` is the controller of the destination type (owned).
    explicit T1ItemDestSetController(std::unique_ptr<TDestController> item);
    TDestController* ItemController() const { return FItem; }

    void SetOptions(TDataConvertModel* options) override;
    void SetSourceOptions(TSourceOptions* source);
    void InitUI() override;
    void SourceChanged(TSourceOptions* source) override;
    void ShowTargetData() override;
    bool DestinationMoved() const override { return FItem->DestinationMoved(); }

private:
    TDestController* FItem;
};

// The destination of a many-to-many session: the container controller, bound to the page, and an
// item controller bound to no page that serves the run page's View for the last copied table.
class TNItemDestSetController : public TDestController {
    BW_CLASS(TNItemDestSetController)
public:
    // `contain` is the container's controller, `item` the item's (both owned).
    TNItemDestSetController(std::unique_ptr<TDestController> contain, std::unique_ptr<TDestController> item);
    TDestController* ContainController() const { return FContain; }
    TDestController* ItemController() const { return FItem.get(); }

    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;
    void ShowTargetData() override;

private:
    TDestController* FContain;
    std::unique_ptr<TDestController> FItem;
};
