#include "wizard/UDataConvertController.h"

#include "core/UExceptions.h"
#include "log/ULog.h"
#include "platform/UUserPrompt.h"
#include "wizard/UUIPackage.h"

namespace {
// An error already logged with the class that raised it and replaced by the text the user sees; the
// controllers above pass it on unchanged.
class ESessionOptionsError : public Exception {
public:
    using Exception::Exception;
};

QString ControlName(const QObject* control) {
    return control ? control->objectName() : QString();
}
} // namespace

TDataConvertView::TDataConvertView() : FContext(std::make_unique<QObject>()) {}

TDataConvertView::~TDataConvertView() = default;

void TDataConvertView::RegisterEvent(QObject* control, const QString& eventName) {
    FEvents.append({ControlName(control) + QLatin1Char('.') + eventName, control});
}

void TDataConvertView::SuspendEvents() {
    if (FSuspendCount++ > 0)
        return;
    for (const TEvent& event : FEvents)
        FSavedHandlers.insert(event.Text, event.Control);
}

void TDataConvertView::ResumeEvents() {
    if (FSuspendCount == 0 || --FSuspendCount > 0)
        return;
    FSavedHandlers.clear();
}

QStringList TDataConvertView::RegisteredEvents() const {
    QStringList texts;
    for (const TEvent& event : FEvents)
        texts << event.Text;
    return texts;
}

void TDataConvertView::DoChange(QObject* sender) {
    if (OnChange)
        OnChange(sender);
}

void TDataConvertView::Guard(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAbort&) {
        // A silent stop asks for no message.
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TDataConvertView::ReportError(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString message = own ? own->Message() : QString::fromUtf8(error.what());
    TLog::Global().Error(message);
    TUserPrompt::ShowError(message);
}

TDataConvertController::TDataConvertController() = default;

TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUI() {
    if (!FSubControllers.empty())
        throw Exception(QStringLiteral("Should inherited InitUIForSubControllers for ") + ClassName());
}

void TDataConvertController::SetUIPackage(TUIPackage* package) {
    FUIPackage = package;
    CreateView(package);
    if (FView)
        FView->OnChange = [this](QObject* sender) { ViewChanged(sender); };
    InitUI();
}

void TDataConvertController::ViewChanged(QObject* sender) {
    StoreViewToOptions();
    NotifyChange(sender);
}

void TDataConvertController::NotifyChange(QObject* sender) {
    (void)sender;
    if (OnChange)
        OnChange(this);
}

void TDataConvertController::Commit() {
    SaveSessionOptions();
    NotifyChange(nullptr);
}

void TDataConvertController::LoadRecursive() {
    try {
        LoadOptionsToView();
    } catch (const ESessionOptionsError&) {
        throw;
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const Exception*>(&error);
        TLog::Global().Error(QStringLiteral("Class: ") + ClassName() +
                             QStringLiteral(".LoadSessionOptions, ") +
                             (own ? own->Message() : QString::fromUtf8(error.what())));
        throw ESessionOptionsError(QStringLiteral("Can not load session"));
    }
    for (const auto& controller : FSubControllers)
        controller->LoadRecursive();
}

void TDataConvertController::LoadSessionOptions() {
    LoadRecursive();
}

void TDataConvertController::SaveRecursive() {
    for (const auto& controller : FSubControllers)
        controller->SaveRecursive();
    try {
        StoreViewToOptions();
    } catch (const ESessionOptionsError&) {
        throw;
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const Exception*>(&error);
        TLog::Global().Error(QStringLiteral("Class: ") + ClassName() +
                             QStringLiteral(".SaveSessionOptions, ") +
                             (own ? own->Message() : QString::fromUtf8(error.what())));
        throw ESessionOptionsError(QStringLiteral("Can not save session"));
    }
}

void TDataConvertController::SaveSessionOptions() {
    SaveRecursive();
}

bool TDataConvertController::Validate() {
    if ((FView && !FView->IsValid()) || !IsValid())
        return false;
    for (const auto& controller : FSubControllers)
        if (!controller->Validate())
            return false;
    return true;
}

TDataConvertController*
TDataConvertController::AddSubController(std::unique_ptr<TDataConvertController> controller) {
    FSubControllers.push_back(std::move(controller));
    return FSubControllers.back().get();
}

void TDataConvertController::SetView(std::unique_ptr<TDataConvertView> view) {
    FView = std::move(view);
}
