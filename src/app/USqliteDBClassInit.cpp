#include "app/UClassInit.h"

#include "app/URttiUtil.h"

void RegisterSqliteDBClasses() {
}
