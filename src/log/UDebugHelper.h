#pragma once

#include <QString>

class TMemoryLogAppender;

// The debug memory log: everything logged on "Global" since the process started, at most about
// half a million characters. It is attached by unit initialisation and shown in the main window's
// Log window and attached to error reports.
class TDebugHelper {
public:
    static constexpr int MaxLogLength = 524288;

    // Creates the memory log and attaches it to "Global"; a second call does nothing.
    static void Initialize();
    // Detaches and releases the memory log.
    static void Finalize();

    static QString GetLogText();
    static void ClearLog();
    static TMemoryLogAppender* Appender();
};
