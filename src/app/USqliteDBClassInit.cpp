/*
 * Registers the five SQLite database classes in the class registry under their names, so that
 * objects for the SQLite type key can be made by name.
 */
#include "app/UClassInit.h"

#include "db/USQLiteUniProvider.h"
#include "db/USqliteDBDictionary.h"
#include "db/USqliteDBHelper.h"
#include "db/USqliteDBLogonOption.h"
#include "platform/URttiUtil.h"
#include "table/USqliteTableCreator.h"

// The SQLite classes, in the same order as SQL Server's.
void RegisterSqliteDBClasses() {
    TRttiUtil::Register<TSQLiteUniProvider>(QStringLiteral("SQLiteUniProvider"));
    TRttiUtil::Register<TSqliteDBLogonOption>(QStringLiteral("USqliteDBLogonOption"));
    TRttiUtil::Register<TSqliteTableCreator>(QStringLiteral("USqliteTableCreator"));
    TRttiUtil::Register<TSqliteDBHelper>(QStringLiteral("USqliteDBHelper"));
    TRttiUtil::Register<TSqliteDBDictionary>(QStringLiteral("USqliteDBDictionary"));
}
