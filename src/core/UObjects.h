#pragma once

#include <QString>
#include <memory>

// Root of the classes that the class registry can create by name. `ClassName` is the class's own
// name, as the registry's error texts show it ("Real type: TMsSqlDBHelper").
class TObject {
public:
    virtual ~TObject() = default;

    static QString StaticClassName() { return QStringLiteral("TObject"); }
    virtual QString ClassName() const { return StaticClassName(); }
};

// A class created with an owner. The program always passes no owner; the owner is kept for the
// window classes, which are destroyed with it when one is given.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr) : FOwner(owner) {}

    static QString StaticClassName() { return QStringLiteral("TComponent"); }
    QString ClassName() const override { return StaticClassName(); }

    TComponent* Owner() const { return FOwner; }

private:
    TComponent* FOwner;
};

// Declares the name functions of a class derived from `TObject`. Put it first in the class body.
#define BW_CLASS(ClassName_)                                                                               \
public:                                                                                                    \
    static QString StaticClassName() { return QStringLiteral(#ClassName_); }                               \
    QString ClassName() const override { return StaticClassName(); }                                       \
                                                                                                           \
private:
