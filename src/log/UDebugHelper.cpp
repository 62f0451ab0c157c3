#include "log/UDebugHelper.h"

#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

#include <memory>

namespace {
std::unique_ptr<TMemoryLogAppender> gDebugLog;
}

void TDebugHelper::Initialize() {
    if (gDebugLog)
        return;
    gDebugLog = std::make_unique<TMemoryLogAppender>();
    gDebugLog->Level = TLogLevel::Debug;
    gDebugLog->MaxLength = MaxLogLength;
    TLog::Global().AddAppender(gDebugLog.get());
}

void TDebugHelper::Finalize() {
    if (!gDebugLog)
        return;
    TLog::Global().RemoveAppender(gDebugLog.get());
    gDebugLog.reset();
}

QString TDebugHelper::GetLogText() { return gDebugLog ? gDebugLog->Text() : QString(); }

void TDebugHelper::ClearLog() {
    if (gDebugLog)
        gDebugLog->Clear();
}

TMemoryLogAppender* TDebugHelper::Appender() { return gDebugLog.get(); }
