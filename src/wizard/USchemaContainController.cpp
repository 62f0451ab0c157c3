#include "wizard/USchemaContainController.h"

#include "session/UDestBatchDBOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "wizard/URadioGroup.h"

#include <QGroupBox>

void TDestBatchDBUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    auto* box = Require<QGroupBox>(window, QStringLiteral("rgConvertType"));
    rgConvertType = box->findChild<TRadioGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!rgConvertType)
        rgConvertType = new TRadioGroup(box);
}

void TSchemaContainUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    Schema.Bind(window);
    Batch.Bind(window);
}

TNItemDestSetUIPackage::TNItemDestSetUIPackage(std::unique_ptr<TPartUIPackage> contain)
    : FContain(std::move(contain)) {}

TNItemDestSetUIPackage::~TNItemDestSetUIPackage() = default;

void TNItemDestSetUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    FContain->Bind(window);
}

TDestBatchDBView::TDestBatchDBView(TDestBatchDBUIPackage& package) : Package(package) {
    if (Package.rgConvertType->ItemIndex() < 0)
        Package.rgConvertType->SelectText(QStringLiteral("Replace"));
    ConnectEvent(Package.rgConvertType, &TRadioGroup::Changed, QStringLiteral("OnClick"),
                 [this] { DoChange(Package.rgConvertType); });
}

TDestBatchDBOptions* TDestBatchDBController::BatchOptions() const {
    return dynamic_cast<TDestBatchDBOptions*>(Options());
}

void TDestBatchDBController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TDestBatchDBView>(*static_cast<TDestBatchDBUIPackage*>(package)));
}

void TDestBatchDBController::StoreViewToOptions() {
    if (TDestBatchDBOptions* options = BatchOptions())
        options->LoadType = static_cast<TDestBatchDBView*>(View())->Package.rgConvertType->Text();
}

void TDestBatchDBController::LoadOptionsToView() {
    if (TDestBatchDBOptions* options = BatchOptions()) {
        TSuspendEvents suspend(View());
        static_cast<TDestBatchDBView*>(View())->Package.rgConvertType->SelectText(options->LoadType);
    }
}

TSchemaContainController::TSchemaContainController()
    : FSchema(
          static_cast<TDestSchemaController*>(AddSubController(std::make_unique<TDestSchemaController>()))),
      FBatch(static_cast<TDestBatchDBController*>(
          AddSubController(std::make_unique<TDestBatchDBController>()))) {}

TSchemaContainOptions* TSchemaContainController::ContainOptions() const {
    return dynamic_cast<TSchemaContainOptions*>(Options());
}

void TSchemaContainController::SetOptions(TDataConvertModel* options) {
    TDestController::SetOptions(options);
    if (TSchemaContainOptions* contain = ContainOptions()) {
        FSchema->SetOptions(contain->Schema());
        FBatch->SetOptions(contain->Batch());
    }
}

void TSchemaContainController::InitUI() {
    auto* package = static_cast<TSchemaContainUIPackage*>(UIPackage());
    FSchema->SetUIPackage(&package->Schema);
    FBatch->SetUIPackage(&package->Batch);
    auto changed = [this](TDataConvertController*) {
        StoreViewToOptions();
        NotifyChange(nullptr);
    };
    FSchema->OnChange = changed;
    FBatch->OnChange = changed;
}

void TSchemaContainController::StoreViewToOptions() {
    TSchemaContainOptions* options = ContainOptions();
    if (!options)
        return;
    FSchema->StoreViewToOptions();
    FBatch->StoreViewToOptions();
    options->Refresh();
}

T1ItemDestSetController::T1ItemDestSetController(std::unique_ptr<TDestController> item)
    : FItem(static_cast<TDestController*>(AddSubController(std::move(item)))) {}

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestController::SetOptions(options);
    if (auto* set = dynamic_cast<TDestSetOptions*>(options))
        FItem->SetOptions(set->Item());
}

void T1ItemDestSetController::SetSourceOptions(TSourceOptions* source) {
    if (auto* table = dynamic_cast<TTableDestController*>(FItem))
        table->SetSourceOptions(source);
}

void T1ItemDestSetController::InitUI() {
    FItem->SetUIPackage(UIPackage());
    FItem->OnChange = [this](TDataConvertController*) { NotifyChange(nullptr); };
}

void T1ItemDestSetController::SourceChanged(TSourceOptions* source) {
    FItem->SourceChanged(source);
}

void T1ItemDestSetController::ShowTargetData() {
    FItem->ShowTargetData();
}

TNItemDestSetController::TNItemDestSetController(std::unique_ptr<TDestController> contain,
                                                 std::unique_ptr<TDestController> item)
    : FContain(static_cast<TDestController*>(AddSubController(std::move(contain)))), FItem(std::move(item)) {}

void TNItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestController::SetOptions(options);
    if (auto* set = dynamic_cast<TNItemDestSetOptions*>(options)) {
        FContain->SetOptions(set->Container());
        FItem->SetOptions(set->Item());
    }
}

void TNItemDestSetController::InitUI() {
    auto* package = static_cast<TNItemDestSetUIPackage*>(UIPackage());
    FContain->SetUIPackage(package->Contain());
    FContain->OnChange = [this](TDataConvertController*) { NotifyChange(nullptr); };
}

void TNItemDestSetController::ShowTargetData() {
    FItem->ShowTargetData();
}
