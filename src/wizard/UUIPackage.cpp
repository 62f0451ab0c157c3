#include "wizard/UUIPackage.h"

#include "core/UExceptions.h"

QString TPartUIPackage::MissingControlText(const QString& name, const QWidget* window) {
    return QStringLiteral("Can not find '") + name + QStringLiteral("' in '") +
           (window ? window->objectName() : QString()) + QLatin1Char('\'');
}

void TPartUIPackage::RaiseMissing(const QString& name, const QWidget* window) {
    throw Exception(MissingControlText(name, window));
}
