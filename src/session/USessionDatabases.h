#pragma once

#include <QString>

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The databases the option objects of a session read and write: the run's source and target
// database objects and their conversion factories, as the global stores publish them. Options look
// them up when they need them rather than keeping them, so a database replaced between two runs is
// never reached through a stale pointer.
namespace USessionDatabases {
// The objects, or null while none is published.
TDBObjectFactory* SourceDB();
TDBObjectFactory* TargetDB();
// The objects; each raises "The source database is not set." or "The target database is not set."
// while none is published.
TDBObjectFactory& RequireSourceDB();
TDBObjectFactory& RequireTargetDB();
TDBConvertObjectFactory& RequireSourceConvertFactory();
TDBConvertObjectFactory& RequireTargetConvertFactory();
// Whether `db` is published and its connection is open: catalogue lists that only serve the
// wizard are read only then.
bool IsConnected(const TDBObjectFactory* db);
// The name of the database of `db` (the file of a SQLite database); empty without one.
QString DatabaseName(const TDBObjectFactory* db);
} // namespace USessionDatabases
