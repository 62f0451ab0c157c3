#include "session/USessionDatabases.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "session/UDBConvertGlobalStore.h"

namespace USessionDatabases {
TDBObjectFactory* SourceDB() {
    return UDBGlobalStore::SourceDB;
}

TDBObjectFactory* TargetDB() {
    return UDBGlobalStore::TargetDB;
}

TDBObjectFactory& RequireSourceDB() {
    if (!UDBGlobalStore::SourceDB)
        throw Exception(QStringLiteral("The source database is not set."));
    return *UDBGlobalStore::SourceDB;
}

TDBObjectFactory& RequireTargetDB() {
    if (!UDBGlobalStore::TargetDB)
        throw Exception(QStringLiteral("The target database is not set."));
    return *UDBGlobalStore::TargetDB;
}

TDBConvertObjectFactory& RequireSourceConvertFactory() {
    if (!UDBConvertGlobalStore::SourceConvertFactory)
        throw Exception(QStringLiteral("The source database is not set."));
    return *UDBConvertGlobalStore::SourceConvertFactory;
}

TDBConvertObjectFactory& RequireTargetConvertFactory() {
    if (!UDBConvertGlobalStore::TargetConvertFactory)
        throw Exception(QStringLiteral("The target database is not set."));
    return *UDBConvertGlobalStore::TargetConvertFactory;
}

bool IsConnected(const TDBObjectFactory* db) {
    return db && db->IsConnected();
}

QString DatabaseName(const TDBObjectFactory* db) {
    return db && db->Dictionary() ? db->Dictionary()->GetDatabaseName() : QString();
}
} // namespace USessionDatabases
