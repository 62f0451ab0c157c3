/*
 * Adds the SQLite date format parser and writer to the class registry, the counterpart of the SQL
 * Server conversion registration.
 */
#include "app/UClassInit.h"

#include "parsing/USqliteDateFormatParser.h"
#include "platform/URttiUtil.h"
#include "writers/USqliteWriter.h"

void RegisterSqliteConvertClasses() {
    TRttiUtil::Register<TSqliteDateFormatParser>(QStringLiteral("USqliteDateFormatParser"));
    TRttiUtil::Register<TSqliteWriter>(QStringLiteral("USqliteWriter"));
}
