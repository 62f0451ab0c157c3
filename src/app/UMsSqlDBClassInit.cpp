#include "app/UClassInit.h"

#include "db/UMsSqlDBDictionary.h"
#include "db/UMsSqlDBHelper.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/USQLServerUniProvider.h"
#include "platform/URttiUtil.h"
#include "table/UMsSqlTableCreator.h"

// The SQL Server classes: provider, logon settings, table creator, dialect helper, catalogue. Its logon
// form is a window, registered by the windows' start-up (`TWindowedRun`), which this layer cannot see.
void RegisterMsSqlDBClasses() {
    TRttiUtil::Register<TSQLServerUniProvider>(QStringLiteral("SQLServerUniProvider"));
    TRttiUtil::Register<TMsSqlDBLogonOption>(QStringLiteral("UMsSqlDBLogonOption"));
    TRttiUtil::Register<TMsSqlTableCreator>(QStringLiteral("UMsSqlTableCreator"));
    TRttiUtil::Register<TMsSqlDBHelper>(QStringLiteral("UMsSqlDBHelper"));
    TRttiUtil::Register<TMsSqlDBDictionary>(QStringLiteral("UMsSqlDBDictionary"));
}
