#include "app/UClassInit.h"

#include "app/URttiUtil.h"
#include "parsing/USqliteDateFormatParser.h"

void RegisterSqliteConvertClasses() {
    TRttiUtil::Register<TSqliteDateFormatParser>(QStringLiteral("USqliteDateFormatParser"));
}
