#pragma once

#include "log/ULogger.h"

#include <QString>

// The process-wide registry of named loggers. Loggers live until the process ends and are never
// unregistered; names are compared without regard to letter case.
class TLog {
public:
    static TLogger& GetLogger(const QString& name);
    static TLogger& Global() { return GetLogger(QStringLiteral("Global")); }
};
