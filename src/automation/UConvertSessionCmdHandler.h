#pragma once

#include <QString>

class TSessionObjectFactory;

// Runs one session file for the command line: loads the session, makes its executor and a log
// outputer (which also draws each item's progress when standard error is a terminal), runs it and
// releases them.
class TConvertSessionCmdHandler {
public:
    explicit TConvertSessionCmdHandler(TSessionObjectFactory* factory) : FFactory(factory) {}
    // When above 0: the number of tables a many-tables session copies at once, instead of its own
    // "Parallel".
    int ParallelOverride = 0;

    // Runs the session of `sessionFile`, writing its progress, totals and errors to `logFile`.
    // Returns `UExitCode::Success` when every item was copied whole, `UExitCode::ItemFailed` when an
    // item failed, was stopped or rejected rows, and `UExitCode::SessionFailed` when the run ended
    // in an error outside its items. An error while loading the session escapes.
    int RunSession(const QString& sessionFile, const QString& logFile);

private:
    TSessionObjectFactory* FFactory; // not owned
};
