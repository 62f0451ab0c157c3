/*
 * Runs process-wide start-up once, behind a flag. Load failures of config.ini and of the per-user
 * flags are only logged. StopUnits finalizes only the debug helper and clears the flag, so a later
 * StartUnits runs every step again, registrations included.
 */
#include "app/UStartup.h"

#include "app/UAppSettings.h"
#include "app/UClassInit.h"
#include "core/UExceptions.h"
#include "log/UDebugHelper.h"
#include "log/ULog.h"
#include "platform/UConfigSettings.h"

namespace {
bool gStarted = false;
}

void StartUnits() {
    if (gStarted)
        return;
    // The flag is set before any step, so a step that throws still leaves start-up marked as done.
    gStarted = true;
    TDebugHelper::Initialize();
    try {
        TConfigSettings::Load(TConfigSettings::DefaultFileName());
    } catch (const Exception& e) {
        // Without a data folder every setting keeps its default.
        TLog::Global().Debug(e.Message());
    }
    try {
        TAppSettings::Load();
    } catch (const Exception& e) {
        TLog::Global().Debug(e.Message());
    }
    RegisterMsSqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterSqliteDBClasses();
    RegisterSqliteConvertClasses();
    RegisterEngineClasses();
}

void StopUnits() {
    if (!gStarted)
        return;
    TDebugHelper::Finalize();
    gStarted = false;
}
