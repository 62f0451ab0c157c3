#include "log/ULog.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<TLogger>>& Registry() {
    static std::vector<std::unique_ptr<TLogger>> loggers;
    return loggers;
}
} // namespace

TLogger& TLog::GetLogger(const QString& name) {
    auto& loggers = Registry();
    for (const auto& logger : loggers) {
        if (logger->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *logger;
    }
    loggers.push_back(std::make_unique<TLogger>(name));
    return *loggers.back();
}
