#include "log/ULog.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {
std::vector<std::unique_ptr<TLogger>>& Registry() {
    static std::vector<std::unique_ptr<TLogger>> loggers;
    return loggers;
}
} // namespace

TLogger& TLog::GetLogger(const QString& name) {
    // Loggers are asked for from the worker thread of the SQL editor too.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& loggers = Registry();
    for (const auto& logger : loggers) {
        if (logger->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *logger;
    }
    loggers.push_back(std::make_unique<TLogger>(name));
    return *loggers.back();
}
