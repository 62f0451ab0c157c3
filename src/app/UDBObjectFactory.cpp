#include "app/UDBObjectFactory.h"

#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UUniSqlExecutor.h"

// The logon, catalogue and executor classes complete these holders as the database layer grows;
// until then a database object knows only its type key and is never connected.

TDBObjectFactory::TDBObjectFactory(const QString& dbType) : FDBType(dbType) {}

TDBObjectFactory::~TDBObjectFactory() = default;

TUniConnection* TDBObjectFactory::Connection() const { return nullptr; }

bool TDBObjectFactory::IsConnected() const { return false; }

QString TDBObjectFactory::ServerVersion() const { return {}; }
