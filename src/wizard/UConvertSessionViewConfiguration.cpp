#include "wizard/UConvertSessionViewConfiguration.h"

#include "app/UApp.h"
#include "app/UConvertApp.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertSession.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/USessionManager.h"
#include "session/USourceSetOptions.h"
#include "wizard/UConvertMiscController.h"
#include "wizard/UConvertRowsSelectController.h"
#include "wizard/UConvertSessionExecuteController.h"
#include "wizard/UConvertSessionSaveLoadAgent.h"
#include "wizard/UConvertUIPackage.h"
#include "wizard/UConvertWizardFactory.h"
#include "wizard/UFieldMapController.h"
#include "wizard/UGridPreviewController.h"
#include "wizard/UNToNItemMapController.h"
#include "wizard/USchemaContainController.h"
#include "wizard/UTableSourceController.h"

void TConvertSessionFormMapper::Add(TDataConvertController* controller) {
    FControllers.push_back(controller);
}

void TConvertSessionFormMapper::LoadAll() {
    for (TDataConvertController* controller : FControllers)
        controller->LoadSessionOptions();
}

void TConvertSessionFormMapper::SaveAll() {
    for (TDataConvertController* controller : FControllers)
        controller->SaveSessionOptions();
}

bool TConvertSessionFormMapper::ValidateAll() {
    for (TDataConvertController* controller : FControllers)
        if (!controller->Validate())
            return false;
    return true;
}

namespace {
template <class T>
T* Keep(std::vector<std::unique_ptr<TDataConvertController>>& controllers, std::unique_ptr<T> controller) {
    T* raw = controller.get();
    controllers.push_back(std::move(controller));
    return raw;
}

TSessionManager* ApplicationSessionManager() {
    if (!TApp::Exists())
        return nullptr;
    auto* app = dynamic_cast<TConvertApp*>(&TApp::Instance());
    return app ? app->SessionManager() : nullptr;
}
} // namespace

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TConvertSession& session,
                                                                   TConvertUIPackage& package,
                                                                   TConvertWizardFactory& factory,
                                                                   TSessionManager* sessionManager)
    : FSession(session), FPackage(package) {
    const TConvertTypeOptions& type = *session.TypeOptions();
    // 1. The controllers, in order, with the propagation of changes.
    FSource = Keep(FControllers, factory.NewSourceSetController(type));
    FTarget = Keep(FControllers, factory.NewDestSetController(type));
    FItemMap = Keep(FControllers, factory.NewItemMapController(type));
    FFieldMap = Keep(FControllers, factory.NewFieldMapController(type));
    FPreview = Keep(FControllers, factory.NewPreviewController(type));
    FRowsSelect = Keep(FControllers, std::make_unique<TConvertRowsSelectController>());
    FExecute = Keep(FControllers, factory.NewExcuteController(type));
    FMisc = Keep(FControllers, std::make_unique<TConvertMiscController>());
    Wire();
    // 2. The form mapper.
    for (const auto& controller : FControllers)
        FFormMapper.Add(controller.get());
    // 3. The option objects.
    TSourceOptions* sourceItem = session.SourceSet()->Item();
    TDestOptions* destItem = session.DestSet()->Item();
    FSource->SetOptions(session.SourceSet());
    FTarget->SetOptions(session.DestSet());
    if (auto* target = dynamic_cast<T1ItemDestSetController*>(FTarget))
        target->SetSourceOptions(sourceItem);
    FItemMap->SetOptions(session.ItemMap());
    FFieldMap->SetSourceOptions(sourceItem);
    FFieldMap->SetDestOptions(destItem);
    FPreview->Source = sourceItem;
    FPreview->Dest = destItem;
    FRowsSelect->SetOptions(session.RowsSelectOptions());
    FExecute->SetSession(&session);
    FMisc->SetOptions(session.MiscOptions());
    // 4. The parts of the package; the run of several items learns the map page's table grid.
    if (auto* execute = dynamic_cast<TNItemConvertExecuteUIPackage*>(package.Execute.get()))
        if (auto* map = dynamic_cast<TItemMapUIPackage*>(package.ItemMap.get()))
            execute->grdTables = map->grdTables;
    FSource->SetUIPackage(package.SourceArea.get());
    FTarget->SetUIPackage(package.TargetArea.get());
    FItemMap->SetUIPackage(package.ItemMap.get());
    FFieldMap->SetUIPackage(package.FieldMap.get());
    FPreview->SetUIPackage(package.Preview.get());
    FRowsSelect->SetUIPackage(package.RowsSelect.get());
    FExecute->SetUIPackage(package.Execute.get());
    FMisc->SetUIPackage(package.Misc.get());
    // The save and load agent, for the form mapper and the session.
    TSessionManager* manager = sessionManager ? sessionManager : ApplicationSessionManager();
    if (!manager) {
        FOwnSessionManager = std::make_unique<TSessionManager>(nullptr);
        manager = FOwnSessionManager.get();
    }
    FAgent = std::make_unique<TConvertSessionSaveLoadAgent>(session, FFormMapper, *manager);
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() {
    // The agent and the controllers go before the package whose controls they hold.
    FAgent.reset();
    while (!FControllers.empty())
        FControllers.pop_back();
}

void TConvertSessionViewConfiguration::Wire() {
    FSource->OnChange = [this](TDataConvertController*) {
        TSourceOptions* source = FSession.SourceSet()->Item();
        FTarget->SourceChanged(source);
        FItemMap->SourceChanged();
        FFieldMap->SourceChanged();
        FPreview->SourceChanged();
    };
    FTarget->OnChange = [this](TDataConvertController*) {
        FItemMap->TargetChanged();
        if (FTarget->DestinationMoved())
            FFieldMap->TargetChanged();
    };
    FFieldMap->OnChange = [this](TDataConvertController*) { FPreview->FieldMapChanged(); };
}
