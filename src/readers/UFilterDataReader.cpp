#include "readers/UFilterDataReader.h"

QString TFilterDataReader::GetDescription() const {
    return QStringLiteral("FilterDataReader class ") + ClassName() + QStringLiteral("\r\n") +
           QLatin1Char(' ') + FInner->GetDescription();
}
