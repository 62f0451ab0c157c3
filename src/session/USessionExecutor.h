#pragma once

#include "core/UObjects.h"

class TOutputer;
class TTaskSession;

// Runs a whole session and reports to an outputer. The command line and the wizard's execute page
// create one, give it a session and an outputer, and call `Execute`.
class TSessionExecutor : public TObject {
    BW_CLASS(TSessionExecutor)
public:
    // The session to run; not owned.
    virtual void SetSession(TTaskSession* session) { FSession = session; }
    // Runs the session; true when the run went through (failed items included), false when it
    // ended in an error outside the items.
    virtual bool Execute() = 0;
    // Asks a running `Execute` to stop after the current row.
    virtual void Stop() = 0;

    // The outputer that receives the run's lines; not owned.
    void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }

    TTaskSession* Session() const { return FSession; }
    TOutputer* Outputer() const { return FOutputer; }

private:
    TTaskSession* FSession = nullptr; // not owned
    TOutputer* FOutputer = nullptr;   // not owned
};
