#include "platform/URttiUtil.h"

#include "log/ULog.h"

#include <QHash>

namespace {
struct TEntry {
    TRttiUtil::TCreator Creator;
    TRttiUtil::TComponentCreator ComponentCreator;
};

QHash<QString, TEntry>& Classes() {
    static QHash<QString, TEntry> classes;
    return classes;
}

const TEntry& Find(const QString& qualifiedName) {
    const auto it = Classes().constFind(qualifiedName);
    if (it == Classes().constEnd()) {
        const QString message = QStringLiteral("Can not find class type: ") + qualifiedName;
        TLog::Global().Error(message);
        throw Exception(message);
    }
    return it.value();
}
} // namespace

void TRttiUtil::RegisterCreator(const QString& qualifiedName, TCreator creator) {
    Classes().insert(qualifiedName, TEntry{std::move(creator), {}});
}

void TRttiUtil::RegisterComponentCreator(const QString& qualifiedName, TComponentCreator creator) {
    Classes().insert(qualifiedName, TEntry{{}, std::move(creator)});
}

bool TRttiUtil::IsRegistered(const QString& qualifiedName) { return Classes().contains(qualifiedName); }

bool TRttiUtil::IsComponent(const QString& qualifiedName) {
    const auto it = Classes().constFind(qualifiedName);
    return it != Classes().constEnd() && bool(it->ComponentCreator);
}

std::unique_ptr<TObject> TRttiUtil::CreateByName(const QString& qualifiedName) {
    const TEntry& entry = Find(qualifiedName);
    if (entry.Creator)
        return std::unique_ptr<TObject>(entry.Creator());
    return std::unique_ptr<TObject>(entry.ComponentCreator(nullptr));
}

std::unique_ptr<TComponent> TRttiUtil::CreateComponentByName(const QString& qualifiedName, TComponent* owner) {
    const TEntry& entry = Find(qualifiedName);
    if (entry.ComponentCreator)
        return std::unique_ptr<TComponent>(entry.ComponentCreator(owner));
    std::unique_ptr<TObject> object(entry.Creator());
    auto* component = Cast<TComponent>(object.get(), TObject::StaticClassName());
    object.release();
    return std::unique_ptr<TComponent>(component);
}

QString TRttiUtil::QualifiedName(const QString& dbTypeKey, const QString& roleSuffix) {
    return QLatin1Char('U') + dbTypeKey + roleSuffix + QStringLiteral(".T") + dbTypeKey + roleSuffix;
}

QString TRttiUtil::QualifiedBaseName(const QString& baseName) {
    return QLatin1Char('U') + baseName + QStringLiteral(".T") + baseName;
}

QString TRttiUtil::CastErrorText(const QString& declaredClass, const QString& requiredClass, const TObject* object) {
    return QStringLiteral("Cast Error: ") + declaredClass + QStringLiteral(" to ") + requiredClass +
           QStringLiteral(", Real type: ") + (object ? object->ClassName() : QStringLiteral("nil"));
}
