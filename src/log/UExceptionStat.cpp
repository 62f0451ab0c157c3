#include "log/UExceptionStat.h"

#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

#include <memory>

namespace {
std::unique_ptr<TMemoryLogAppender> gErrorLog;
TExceptionStat::TReportHandler gReportHandler;
} // namespace

void TExceptionStat::SetReportHandler(TReportHandler handler) { gReportHandler = std::move(handler); }

const TExceptionStat::TReportHandler& TExceptionStat::ReportHandler() { return gReportHandler; }

void TExceptionStat::Start() {
    if (gErrorLog)
        return;
    gErrorLog = std::make_unique<TMemoryLogAppender>();
    gErrorLog->Level = TLogLevel::Error;
    gErrorLog->MaxLength = MaxLogLength;
    TLog::Global().AddAppender(gErrorLog.get());
}

void TExceptionStat::Stop() {
    if (!gErrorLog)
        return;
    TLog::Global().RemoveAppender(gErrorLog.get());
    gErrorLog.reset();
}

bool TExceptionStat::HasErrors() { return gErrorLog && !gErrorLog->Text().isEmpty(); }

void TExceptionStat::Clear() {
    if (gErrorLog)
        gErrorLog->Clear();
}

void TExceptionStat::ReportErrors(const QString& text) {
    if (!HasErrors())
        return;
    if (gReportHandler)
        gReportHandler(text);
    Clear();
}

QString TExceptionStat::GetLogText() { return gErrorLog ? gErrorLog->Text() : QString(); }
