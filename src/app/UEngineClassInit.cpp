/*
 * Maps the names "UConvertSessionExecutor" and "ULogConvertOutputer" to their engine classes in
 * the class registry.
 */
#include "app/UClassInit.h"

#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
#include "platform/URttiUtil.h"

void RegisterEngineClasses() {
    TRttiUtil::Register<TConvertSessionExecutor>(QStringLiteral("UConvertSessionExecutor"));
    TRttiUtil::Register<TLogConvertOutputer>(QStringLiteral("ULogConvertOutputer"));
}
