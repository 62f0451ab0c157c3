#include "app/UClassInit.h"

#include "db/UMsSqlDBDictionary.h"
#include "db/UMsSqlDBHelper.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/USQLServerUniProvider.h"
#include "platform/URttiUtil.h"
#include "table/UMsSqlTableCreator.h"

// The SQL Server classes, in the framework's order: provider, logon form, logon settings, table creator,
// dialect helper, catalogue. The logon form joins this list, in its place, when its class is built.
void RegisterMsSqlDBClasses() {
    TRttiUtil::Register<TSQLServerUniProvider>(QStringLiteral("SQLServerUniProvider"));
    TRttiUtil::Register<TMsSqlDBLogonOption>(QStringLiteral("UMsSqlDBLogonOption"));
    TRttiUtil::Register<TMsSqlTableCreator>(QStringLiteral("UMsSqlTableCreator"));
    TRttiUtil::Register<TMsSqlDBHelper>(QStringLiteral("UMsSqlDBHelper"));
    TRttiUtil::Register<TMsSqlDBDictionary>(QStringLiteral("UMsSqlDBDictionary"));
}
