#include "app/UClassInit.h"

#include "platform/URttiUtil.h"
#include "writers/UMsSqlWriter.h"
#include "parsing/UMsSqlDateFormatParser.h"

void RegisterMsSqlConvertClasses() {
    TRttiUtil::Register<TMsSqlDateFormatParser>(QStringLiteral("UMsSqlDateFormatParser"));
    TRttiUtil::Register<TMsSqlWriter>(QStringLiteral("UMsSqlWriter"));
}
