// The command-line options that open the wizard.

#include "wizard/UWizardLauncher.h"

#include <gtest/gtest.h>

TEST(WizardLauncherTest, OptionsOfTheWizardAndTheLogon) {
    struct TCase {
        QStringList Arguments;
        const char* ConvertType;
        const char* SessionFile;
        const char* LogonFile;
        QStringList LogonParams;
    };
    // Option names are matched without regard to case (--OPEN); --wizard gives the convert type
    // and --OPEN the session file, and arguments without dashes are kept in order as logon
    // parameters.
    const TCase cases[] = {
        {{"--wizard=TableToTable"}, "TableToTable", "", "", {}},
        {{"--OPEN=a.ula", "--logon=logon.ini"}, "", "a.ula", "logon.ini", {}},
        {{"--wizard=QueryToTable", "sqlite_database=x.db"}, "QueryToTable", "", "", {"sqlite_database=x.db"}},
        {{"session=a.uld", "logfile=run.log"}, "", "", "", {"session=a.uld", "logfile=run.log"}},
    };
    for (const TCase& c : cases) {
        const TWizardLauncher::TRequest request = TWizardLauncher::Parse(c.Arguments);
        EXPECT_EQ(request.ConvertType, QLatin1String(c.ConvertType));
        EXPECT_EQ(request.SessionFile, QLatin1String(c.SessionFile));
        EXPECT_EQ(request.LogonFile, QLatin1String(c.LogonFile));
        EXPECT_EQ(request.LogonParams, c.LogonParams);
        // A wizard run needs a convert type or a session file; a logon file or parameters alone do
        // not make one.
        EXPECT_EQ(request.IsWizardRun(), *c.ConvertType || *c.SessionFile);
    }
}
