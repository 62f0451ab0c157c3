#include "app/UClassInit.h"

#include "app/URttiUtil.h"
#include "db/UMsSqlDBHelper.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/USQLServerUniProvider.h"

// The SQL Server classes, in the framework's order: provider, logon form, logon settings, table creator,
// dialect helper, catalogue. The logon form, the table creator and the catalogue join this list, in
// their places, when their classes are built.
void RegisterMsSqlDBClasses() {
    TRttiUtil::Register<TSQLServerUniProvider>(QStringLiteral("SQLServerUniProvider"));
    TRttiUtil::Register<TMsSqlDBLogonOption>(QStringLiteral("UMsSqlDBLogonOption"));
    TRttiUtil::Register<TMsSqlDBHelper>(QStringLiteral("UMsSqlDBHelper"));
}
