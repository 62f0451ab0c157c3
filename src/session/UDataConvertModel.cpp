/*
 * Supplies the base description that subclasses extend.
 */
#include "session/UDataConvertModel.h"

QString TDataConvertModel::GetDescription() const {
    return QStringLiteral("DataConvertModel class ") + ClassName();
}
