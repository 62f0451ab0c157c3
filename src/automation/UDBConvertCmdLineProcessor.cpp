#include "automation/UDBConvertCmdLineProcessor.h"

#include "app/UAppConstants.h"
#include "log/ULogger.h"

bool TDBConvertCmdLineProcessor::Process() {
    // The runs of sessions, workspaces and SQL files arrive with the database layer; until then the
    // command line only proves that it starts, parses and logs.
    SessionFile = ParamValue(QStringLiteral("session"));
    WorkspaceFile = ParamValue(QStringLiteral("workspace"));
    Log->Info(UAppConstants::ProductName + QLatin1Char(' ') + UAppConstants::Version + QStringLiteral(" command-line run"));
    Log->Info(QStringLiteral("Arguments: ") + QString::number(Params.size()));
    Log->Error(QStringLiteral("Nothing to run: this build has no database layer yet"));
    return false;
}
