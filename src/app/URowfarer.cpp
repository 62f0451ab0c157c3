/*
 * Fixes this product's choices: both sides default to the SQL Server type key, and sessions come
 * from this product's factory. The window run is whatever runner the window layer installed in a
 * file-level variable.
 */
#include "app/URowfarer.h"

#include "db/UDBTypeKeys.h"
#include "session/URowfarerSessionObjectFactory.h"

#include <cstdio>

namespace {
TRowfarer::TGuiRunner gGuiRunner;
}

void TRowfarer::SetGuiRunner(TGuiRunner runner) { gGuiRunner = std::move(runner); }

void TRowfarer::RunGui() {
    if (gGuiRunner) {
        gGuiRunner();
        return;
    }
    // Without an installed runner, the program prints this hint to stderr and returns instead of
    // opening a window.
    std::fprintf(stderr, "This program was started without its windows. Start %s with arguments "
                         "(for example logfile=run.log) for a command-line run.\n",
                 AppName.toLocal8Bit().constData());
}

std::unique_ptr<TSessionObjectFactory> TRowfarer::CreateSessionObjectFactory() {
    return std::make_unique<TRowfarerSessionObjectFactory>();
}

void TRowfarer::InitSourceDBType() { SourceDBType = UDBTypeKeys::MsSql; }

void TRowfarer::InitTargetDBType() { TargetDBType = UDBTypeKeys::MsSql; }
