#include "common/BwDatabaseFixture.h"

// Run once after every other test of the run: drops the SQL Server databases that the tests left to
// the end (see `DropMsSqlDatabase`).
TEST(TestDatabases, AreDroppedAtTheEndOfTheRun) {
    if (qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL"))
        GTEST_SKIP() << "BRINDLEWICK_MSSQL is not set: no SQL Server databases to drop";
    EXPECT_EQ(DropDeferredMsSqlDatabases(), QStringList());
}
