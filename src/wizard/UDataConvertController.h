#pragma once

#include "core/UObjects.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TDataConvertModel;
class TUIPackage;

// The control events of one part of a page. Every event a view listens to is registered under the
// text control name + "." + event name; while the events are suspended (a controller fills the
// controls from its options) none of them reaches its handler, so that filling a control does not
// count as a change by the user. A handler that raises is reported to the user and never reaches
// the window system's event loop.
class TDataConvertView : public TObject {
    BW_CLASS(TDataConvertView)
public:
    TDataConvertView();
    ~TDataConvertView() override;

    // Called by `DoChange`: the controller's `ViewChanged`.
    std::function<void(QObject* sender)> OnChange;

    // Adds the event text control name + "." + `eventName`, with the control.
    void RegisterEvent(QObject* control, const QString& eventName);
    // Registers the event and connects `signal` of `control` to `handler`, through the suspension
    // gate and the error report.
    template <class Control, class Signal, class Handler>
    void ConnectEvent(Control* control, Signal signal, const QString& eventName, Handler handler) {
        if (!control)
            return;
        RegisterEvent(control, eventName);
        QObject::connect(control, signal, FContext.get(), [this, handler](auto&&... args) {
            if (EventsSuspended())
                return;
            // A handler takes the signal's arguments, or none.
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                Guard([&] { handler(args...); });
            else
                Guard([&] { handler(); });
        });
    }

    // Saves every registered event under its text and stops them all from reaching their handlers;
    // the suspensions nest.
    void SuspendEvents();
    // Puts the saved events back once the outermost suspension ends.
    void ResumeEvents();
    bool EventsSuspended() const { return FSuspendCount > 0; }
    // The registered event texts, in registration order.
    QStringList RegisteredEvents() const;

    // Calls `OnChange` when one is set.
    void DoChange(QObject* sender);
    // Whether the view's controls hold acceptable values; true here.
    virtual bool IsValid() { return true; }

    // Runs `action`; an error it raises is logged at error level and shown to the user.
    static void Guard(const std::function<void()>& action);
    static void ReportError(const std::exception& error);

private:
    struct TEvent {
        QString Text;
        QPointer<QObject> Control;
    };
    QList<TEvent> FEvents;
    // The saved events while suspended: text -> control.
    QMap<QString, QPointer<QObject>> FSavedHandlers;
    int FSuspendCount = 0;
    // Receives the connections, so they end with the view.
    std::unique_ptr<QObject> FContext;
};

// Suspends a view's events while it lives.
class TSuspendEvents {
public:
    explicit TSuspendEvents(TDataConvertView* view) : FView(view) {
        if (FView)
            FView->SuspendEvents();
    }
    ~TSuspendEvents() {
        if (FView)
            FView->ResumeEvents();
    }
    TSuspendEvents(const TSuspendEvents&) = delete;
    TSuspendEvents& operator=(const TSuspendEvents&) = delete;

private:
    TDataConvertView* FView;
};

// Moves values between an option object of a session (its model) and the controls of one part of a
// page, validates them and announces changes. A controller may own sub-controllers for the parts of
// its options; loading runs itself first and then its sub-controllers, saving its sub-controllers
// first and then itself.
class TDataConvertController : public TObject {
    BW_CLASS(TDataConvertController)
public:
    TDataConvertController();
    ~TDataConvertController() override;

    // The change handler: called by `NotifyChange` with the controller that announced the change.
    std::function<void(TDataConvertController* sender)> OnChange;

    // What each controller fills in; a controller without controls of its own (a container of
    // sub-controllers) leaves them empty.
    // Copies the controls into the options; called on every change of the view (`ViewChanged`).
    virtual void StoreViewToOptions() {}
    // Copies the options into the controls; called when a session is loaded (`LoadSessionOptions`).
    virtual void LoadOptionsToView() {}
    // Makes the view over `package`'s controls; called once by `SetUIPackage`, before `InitUI`.
    virtual void CreateView(TUIPackage* package) { (void)package; }
    // Sets up the controls; a controller with sub-controllers must set them up itself (raises
    // "Should inherited InitUIForSubControllers for " + the class name otherwise).
    virtual void InitUI();
    virtual bool IsValid() { return true; }
    // Keeps the option object (not owned).
    virtual void SetOptions(TDataConvertModel* options) { FOptions = options; }

    // Keeps `package`, makes the view over it, connects the view's changes to `ViewChanged`, then
    // `InitUI`.
    void SetUIPackage(TUIPackage* package);
    // `StoreViewToOptions`, then `NotifyChange`.
    void ViewChanged(QObject* sender);
    // Calls the change handler when one is set.
    void NotifyChange(QObject* sender = nullptr);
    // `SaveSessionOptions`, then `NotifyChange` with no sender.
    void Commit();
    // `LoadOptionsToView`, then the same for every sub-controller. An error is logged as "Class: " +
    // the class name + ".LoadSessionOptions, " + the message and raised again as "Can not load
    // session".
    void LoadSessionOptions();
    // Every sub-controller first, then `StoreViewToOptions`. Errors: "Class: " + the class name +
    // ".SaveSessionOptions, " + the message, raised again as "Can not save session".
    void SaveSessionOptions();
    // False when the view or `IsValid` says so; otherwise whether every sub-controller validates.
    bool Validate();

    TUIPackage* UIPackage() const { return FUIPackage; }
    TDataConvertModel* Options() const { return FOptions; }
    TDataConvertView* View() const { return FView.get(); }
    const std::vector<std::unique_ptr<TDataConvertController>>& SubControllers() const {
        return FSubControllers;
    }

protected:
    // Adds an owned sub-controller.
    TDataConvertController* AddSubController(std::unique_ptr<TDataConvertController> controller);
    void SetView(std::unique_ptr<TDataConvertView> view);

private:
    void LoadRecursive();
    void SaveRecursive();

    TUIPackage* FUIPackage = nullptr;      // not owned
    TDataConvertModel* FOptions = nullptr; // not owned
    std::unique_ptr<TDataConvertView> FView;
    std::vector<std::unique_ptr<TDataConvertController>> FSubControllers;
};
