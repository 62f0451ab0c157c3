#pragma once

#include "core/UObjects.h"

#include <QString>

// Turns a run's events into what the user sees. The base writes lines: each line goes to the
// session's log file, when there is one, with the log's time stamp prefix.
class TOutputer : public TObject {
    BW_CLASS(TOutputer)
public:
    // The session's log file; empty for none. Set before the run.
    QString LogFileName;

    // Connects the outputer to what it watches.
    virtual void Bind() = 0;
    // Called before a run. Nothing here.
    virtual void Start() {}
    // Writes one line. A log file that cannot be written does not stop the run: the first failure
    // of this outputer is logged at error level on "Global", later lines go on to the other
    // places that show them.
    virtual void Output(const QString& line);

private:
    bool FLogFileFailed = false;
};
