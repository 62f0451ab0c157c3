/*
 * Gives sessions access to the databases the global stores publish. Plain getters pass the stored
 * pointer through, null included. The `Require...` variants throw instead of returning null.
 * `IsConnected` and `DatabaseName` accept null and answer false or an empty string.
 */
#include "session/USessionDatabases.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "session/UDBConvertGlobalStore.h"

namespace USessionDatabases {
TDBObjectFactory* SourceDB() {
    return UDBGlobalStore::Source();
}

TDBObjectFactory* TargetDB() {
    return UDBGlobalStore::Target();
}

TDBObjectFactory& RequireSourceDB() {
    TDBObjectFactory* db = UDBGlobalStore::Source();
    if (!db)
        throw Exception(QStringLiteral("The source database is not set."));
    return *db;
}

TDBObjectFactory& RequireTargetDB() {
    TDBObjectFactory* db = UDBGlobalStore::Target();
    if (!db)
        throw Exception(QStringLiteral("The target database is not set."));
    return *db;
}

// The conversion factories come from their own store. Their error texts are the same as those for
// the database objects.
TDBConvertObjectFactory& RequireSourceConvertFactory() {
    TDBConvertObjectFactory* factory = UDBConvertGlobalStore::Source();
    if (!factory)
        throw Exception(QStringLiteral("The source database is not set."));
    return *factory;
}

TDBConvertObjectFactory& RequireTargetConvertFactory() {
    TDBConvertObjectFactory* factory = UDBConvertGlobalStore::Target();
    if (!factory)
        throw Exception(QStringLiteral("The target database is not set."));
    return *factory;
}

bool IsConnected(const TDBObjectFactory* db) {
    // The null check comes first, so a missing database answers false without a call.
    return db && db->IsConnected();
}

QString DatabaseName(const TDBObjectFactory* db) {
    // A null database or a database without a dictionary both give an empty name.
    return db && db->Dictionary() ? db->Dictionary()->GetDatabaseName() : QString();
}
} // namespace USessionDatabases
