#pragma once

#include "core/UObjects.h"

#include <QString>
#include <memory>

class TOutputer;
class TSessionExecutor;
class TTaskSession;

// The process-wide factory that knows the session kinds: it tells session files by their extension,
// loads sessions from them and makes the executor and the outputer that run them.
class TSessionObjectFactory : public TObject {
    BW_CLASS(TSessionObjectFactory)
public:
    // Whether `fileName` has the extension of a session kind.
    virtual bool IsSessionFile(const QString& fileName) const = 0;
    // A session of the file's kind, loaded from the file.
    virtual std::unique_ptr<TTaskSession> LoadSession(const QString& fileName) = 0;
    // An executor for sessions such as the one in `fileName`.
    virtual std::unique_ptr<TSessionExecutor> CreateExecutor(const QString& fileName) = 0;
    // An outputer for a run of `fileName` that writes its lines to `logFile`.
    virtual std::unique_ptr<TOutputer> CreateOutputer(const QString& fileName, const QString& logFile) = 0;
};
