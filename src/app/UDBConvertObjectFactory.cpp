/*
 * Reports a factory's database type from the provider name of its bound connection.
 */
#include "app/UDBConvertObjectFactory.h"

#include "app/UDBTypeKeys.h"
#include "db/UUniConnection.h"

QString TDBConvertObjectFactory::GetDBType() const {
    return FConnection ? UDBTypeKeys::ProviderNameToKey(FConnection->ProviderName) : QString();
}
