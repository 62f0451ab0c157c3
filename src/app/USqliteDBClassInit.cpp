#include "app/UClassInit.h"

#include "app/URttiUtil.h"
#include "db/USQLiteUniProvider.h"

void RegisterSqliteDBClasses() {
    TRttiUtil::Register<TSQLiteUniProvider>(QStringLiteral("SQLiteUniProvider"));
}
