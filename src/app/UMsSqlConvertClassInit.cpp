#include "app/UClassInit.h"

#include "app/URttiUtil.h"
#include "parsing/UMsSqlDateFormatParser.h"

void RegisterMsSqlConvertClasses() {
    TRttiUtil::Register<TMsSqlDateFormatParser>(QStringLiteral("UMsSqlDateFormatParser"));
}
