/*
 * Appends each line to the log file when a name is set; a failed write is reported once, and later
 * failures pass silently.
 */
#include "session/UOutputer.h"

#include "core/UExceptions.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"

void TOutputer::Output(const QString& line) {
    if (LogFileName.isEmpty())
        return;
    try {
        AppendLogLine(LogFileName, line);
    } catch (const Exception& e) {
        if (!FLogFileFailed) {
            FLogFileFailed = true;
            TLog::Global().Error(e.Message());
        }
    }
}
