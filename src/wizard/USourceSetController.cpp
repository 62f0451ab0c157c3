#include "wizard/USourceSetController.h"

#include "session/UNItemSourceSetOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"
#include "wizard/USchemaChoiceController.h"

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(std::unique_ptr<TSourceUIPackage> choice,
                                                   const QString& setType)
    : FChoice(std::move(choice)) {
    SetType = setType;
}

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

void TNItemSourceSetUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    FChoice->SetType = SetType;
    FChoice->Bind(window);
}

T1ItemSourceSetController::T1ItemSourceSetController(std::unique_ptr<TSourceController> item)
    : FItem(static_cast<TSourceController*>(AddSubController(std::move(item)))) {}

TSourceSetOptions* T1ItemSourceSetController::SetOptionsObject() const {
    return dynamic_cast<TSourceSetOptions*>(Options());
}

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    if (TSourceSetOptions* set = SetOptionsObject())
        FItem->SetOptions(set->Item());
}

void T1ItemSourceSetController::InitUI() {
    FItem->SetType = SetType;
    FItem->SetUIPackage(UIPackage());
    FItem->OnChange = [this](TDataConvertController*) { NotifyChange(nullptr); };
}

TNItemSourceSetController::TNItemSourceSetController(std::unique_ptr<TSourceController> choice,
                                                     const QString& setType)
    : FChoice(static_cast<TSourceController*>(AddSubController(std::move(choice)))) {
    SetType = setType;
}

TNItemSourceSetOptions* TNItemSourceSetController::SetOptionsObject() const {
    return dynamic_cast<TNItemSourceSetOptions*>(Options());
}

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    if (TNItemSourceSetOptions* set = SetOptionsObject())
        FChoice->SetOptions(set->Choice());
}

void TNItemSourceSetController::InitUI() {
    auto* package = static_cast<TNItemSourceSetUIPackage*>(UIPackage());
    FChoice->SetType = SetType;
    FChoice->SetUIPackage(package->Choice());
}

void TNItemSourceSetController::CommitItems() {
    if (auto* choice = dynamic_cast<TSchemaChoiceController*>(FChoice)) {
        choice->SchemaController()->StoreViewToOptions();
        choice->ItemsController()->StoreViewToOptions();
    }
}
