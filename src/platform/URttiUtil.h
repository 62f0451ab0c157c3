#pragma once

#include "core/UExceptions.h"
#include "core/UObjects.h"

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

// The class registry: creates objects of database-specific and session-specific classes by their
// qualified name (unit name + "." + class name), so that generic code never names such a class.
class TRttiUtil {
public:
    using TCreator = std::function<TObject*()>;
    using TComponentCreator = std::function<TComponent*(TComponent* owner)>;

    // Makes `T` findable as `unitName` + "." + `T::StaticClassName()`. Classes derived from
    // `TComponent` are made with their owner constructor, all others with their parameterless one.
    template <class T>
    static void Register(const QString& unitName) {
        const QString name = unitName + QLatin1Char('.') + T::StaticClassName();
        if constexpr (std::is_base_of_v<TComponent, T>)
            RegisterComponentCreator(name, [](TComponent* owner) -> TComponent* { return new T(owner); });
        else
            RegisterCreator(name, []() -> TObject* { return new T(); });
    }

    static void RegisterCreator(const QString& qualifiedName, TCreator creator);
    static void RegisterComponentCreator(const QString& qualifiedName, TComponentCreator creator);
    static bool IsRegistered(const QString& qualifiedName);
    static bool IsComponent(const QString& qualifiedName);

    // Raise (and log at error level on "Global") "Can not find class type: " + name for a name that
    // is not registered.
    static std::unique_ptr<TObject> CreateByName(const QString& qualifiedName);
    static std::unique_ptr<TComponent> CreateComponentByName(const QString& qualifiedName, TComponent* owner);

    // The object as a `T`, or "Cast Error: " + `declaredClass` + " to " + T's name + ", Real type: " +
    // the object's class name.
    template <class T>
    static T* Cast(TObject* object, const QString& declaredClass) {
        if (auto* result = dynamic_cast<T*>(object))
            return result;
        throw Exception(CastErrorText(declaredClass, T::StaticClassName(), object));
    }

    // Creates the class registered as `qualifiedName` (as a component when it was registered as one,
    // with no owner) and requires it to be a `T`; the object is released when it is not.
    template <class T>
    static std::unique_ptr<T> CreateAs(const QString& qualifiedName) {
        std::unique_ptr<TObject> object;
        QString declared;
        if (IsComponent(qualifiedName)) {
            object = CreateComponentByName(qualifiedName, nullptr);
            declared = TComponent::StaticClassName();
        } else {
            object = CreateByName(qualifiedName);
            declared = TObject::StaticClassName();
        }
        T* typed = Cast<T>(object.get(), declared);
        object.release();
        return std::unique_ptr<T>(typed);
    }

    // "U" + key + role + ".T" + key + role, for example "UMsSqlDBHelper.TMsSqlDBHelper".
    static QString QualifiedName(const QString& dbTypeKey, const QString& roleSuffix);
    // "U" + base + ".T" + base, for example "UTableSourceOptions.TTableSourceOptions".
    static QString QualifiedBaseName(const QString& baseName);

    static QString CastErrorText(const QString& declaredClass, const QString& requiredClass, const TObject* object);
};
