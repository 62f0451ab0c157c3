/*
 * Adds the SQL Server date format parser and writer to the class registry under their names.
 */
#include "app/UClassInit.h"

#include "parsing/UMsSqlDateFormatParser.h"
#include "platform/URttiUtil.h"
#include "writers/UMsSqlWriter.h"

void RegisterMsSqlConvertClasses() {
    TRttiUtil::Register<TMsSqlDateFormatParser>(QStringLiteral("UMsSqlDateFormatParser"));
    TRttiUtil::Register<TMsSqlWriter>(QStringLiteral("UMsSqlWriter"));
}
