#include "app/UClassInit.h"

#include "app/URttiUtil.h"
#include "db/USQLServerUniProvider.h"

void RegisterMsSqlDBClasses() {
    TRttiUtil::Register<TSQLServerUniProvider>(QStringLiteral("SQLServerUniProvider"));
}
