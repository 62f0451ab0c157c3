#include "app/UClassInit.h"

#include "platform/URttiUtil.h"
#include "writers/USqliteWriter.h"
#include "parsing/USqliteDateFormatParser.h"

void RegisterSqliteConvertClasses() {
    TRttiUtil::Register<TSqliteDateFormatParser>(QStringLiteral("USqliteDateFormatParser"));
    TRttiUtil::Register<TSqliteWriter>(QStringLiteral("USqliteWriter"));
}
