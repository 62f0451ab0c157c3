#pragma once

#include "core/UObjects.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The controls of a page window that one part of the wizard works with. A package finds its controls
// on the window by object name when it is bound, so the layout of a page lives in its form file and
// the package only names what it needs.
class TUIPackage : public TObject {
    BW_CLASS(TUIPackage)
public:
    // Finds and keeps the controls of `window`; a package without controls of its own has none to find.
    virtual void Bind(QWidget* window) { (void)window; }
};

// The base of the packages that bind one part of a page: a required control that the window lacks
// raises "Can not find '" + name + "' in '" + the window's name + "'"; an optional one is left
// unbound (null).
class TPartUIPackage : public TUIPackage {
    BW_CLASS(TPartUIPackage)
public:
    void Bind(QWidget* window) override { FWindow = window; }
    // The window the package was last bound to; null before.
    QWidget* Window() const { return FWindow; }

    static QString MissingControlText(const QString& name, const QWidget* window);

protected:
    // The control `name` of class `T` on `window` (searched through all its children). A control of
    // another class counts as missing.
    template <class T>
    static T* Require(QWidget* window, const QString& name) {
        T* control = window ? window->findChild<T*>(name) : nullptr;
        if (!control)
            RaiseMissing(name, window);
        return control;
    }
    template <class T>
    static T* Optional(QWidget* window, const QString& name) {
        return window ? window->findChild<T*>(name) : nullptr;
    }

private:
    [[noreturn]] static void RaiseMissing(const QString& name, const QWidget* window);

    QPointer<QWidget> FWindow;
};
