#include "app/URowfarer.h"

#include "app/UDBTypeKeys.h"
#include "session/USessionObjectFactory.h"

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
    std::fprintf(stderr, "The main window is not part of this build yet. Start %s with arguments "
                         "(for example logfile=run.log) for a command-line run.\n",
                 AppName.toLocal8Bit().constData());
}

std::unique_ptr<TSessionObjectFactory> TRowfarer::CreateSessionObjectFactory() {
    // This product's session kinds are entered by the session layer's factory.
    return nullptr;
}

void TRowfarer::InitSourceDBType() { SourceDBType = UDBTypeKeys::MsSql; }

void TRowfarer::InitTargetDBType() { TargetDBType = UDBTypeKeys::MsSql; }
