#pragma once

#include "wizard/UTableSourceController.h"

#include <memory>

class TNItemSourceSetOptions;
class TSourceSetOptions;

// The source area of the many-source wizards: the package of the set's choice (schema and tables).
class TNItemSourceSetUIPackage : public TSourceUIPackage {
    BW_CLASS(TNItemSourceSetUIPackage)
public:
    // `choice` is the package of the set's choice (owned); `setType` "SetTypeNTo1" or "SetTypeNToN".
    TNItemSourceSetUIPackage(std::unique_ptr<TSourceUIPackage> choice, const QString& setType);
    ~TNItemSourceSetUIPackage() override;

    TSourceUIPackage* Choice() const { return FChoice.get(); }
    void Bind(QWidget* window) override;

private:
    std::unique_ptr<TSourceUIPackage> FChoice;
};

// The source of a one-to-one session: the controller of its one item.
class T1ItemSourceSetController : public TSourceController {
    BW_CLASS(T1ItemSourceSetController)
public:
    // `item` is the controller of the source type (owned).
    explicit T1ItemSourceSetController(std::unique_ptr<TSourceController> item);

    TSourceSetOptions* SetOptionsObject() const;
    TSourceController* ItemController() const { return FItem; }
    // The set's item goes to the item controller.
    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;

private:
    TSourceController* FItem;
};

// The source of a many-to-one or many-to-many session: the controller of the set's choice. A change
// of the choice is not announced by itself: the page's Next commits the chosen tables, makes the first
// of them the current item and announces the change then.
class TNItemSourceSetController : public TSourceController {
    BW_CLASS(TNItemSourceSetController)
public:
    // `choice` is the controller of the set's choice (owned).
    TNItemSourceSetController(std::unique_ptr<TSourceController> choice, const QString& setType);

    TNItemSourceSetOptions* SetOptionsObject() const;
    TSourceController* ChoiceController() const { return FChoice; }
    // The set's choice goes to the choice controller.
    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;
    // Stores the chosen tables into the choice (the inner item list), without announcing it.
    void CommitItems();

private:
    TSourceController* FChoice;
};
