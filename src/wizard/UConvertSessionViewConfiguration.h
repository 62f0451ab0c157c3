#pragma once

#include <memory>
#include <vector>

class TConvertSession;
class TConvertSessionExecuteController;
class TConvertSessionSaveLoadAgent;
class TConvertUIPackage;
class TConvertWizardFactory;
class TDataConvertController;
class TDestController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSessionManager;
class TSourceController;

// The controllers that load, save and validate together, in order.
class TConvertSessionFormMapper {
public:
    void Add(TDataConvertController* controller);
    // `LoadSessionOptions` of every controller, in order.
    void LoadAll();
    // `SaveSessionOptions` of every controller, in order.
    void SaveAll();
    // Validates every controller in order, stopping at the first that fails.
    bool ValidateAll();
    const std::vector<TDataConvertController*>& Controllers() const { return FControllers; }

private:
    std::vector<TDataConvertController*> FControllers; // not owned
};

// All controllers of a wizard's session, wired to the session's option objects, to the parts of the
// UI package and to each other, with the form mapper over them and the session's save and load
// agent.
//
// The controllers are made in this order and kept in it: source, target, item map, field map,
// preview, rows selection, execute, misc. A change of the source is passed to the target, the item
// map, the field map and the preview; a change of the target to the item map and, when the target
// moved to another table, to the field map; a change of the field map to the preview.
class TConvertSessionViewConfiguration {
public:
    // `sessionManager` saves with the user (not owned; the application's, or one of the
    // configuration's own when null).
    TConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package,
                                     TConvertWizardFactory& factory,
                                     TSessionManager* sessionManager = nullptr);
    ~TConvertSessionViewConfiguration();

    TConvertSession& Session() const { return FSession; }
    TSourceController* Source() const { return FSource; }
    TDestController* Target() const { return FTarget; }
    TItemMapController* ItemMap() const { return FItemMap; }
    TFieldMapController* FieldMap() const { return FFieldMap; }
    TPreviewController* Preview() const { return FPreview; }
    TDataConvertController* RowsSelect() const { return FRowsSelect; }
    TConvertSessionExecuteController* Execute() const { return FExecute; }
    TDataConvertController* Misc() const { return FMisc; }
    TConvertSessionFormMapper& FormMapper() { return FFormMapper; }
    TConvertSessionSaveLoadAgent& Agent() const { return *FAgent; }

private:
    void Wire();

    TConvertSession& FSession;
    TConvertUIPackage& FPackage;
    std::vector<std::unique_ptr<TDataConvertController>> FControllers;
    TSourceController* FSource = nullptr;
    TDestController* FTarget = nullptr;
    TItemMapController* FItemMap = nullptr;
    TFieldMapController* FFieldMap = nullptr;
    TPreviewController* FPreview = nullptr;
    TDataConvertController* FRowsSelect = nullptr;
    TConvertSessionExecuteController* FExecute = nullptr;
    TDataConvertController* FMisc = nullptr;
    TConvertSessionFormMapper FFormMapper;
    std::unique_ptr<TSessionManager> FOwnSessionManager;
    std::unique_ptr<TConvertSessionSaveLoadAgent> FAgent;
};
