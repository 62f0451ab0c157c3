#pragma once

#include <QString>
#include <functional>

class TMemoryLogAppender;

// The error-statistics memory log of the windowed run: a small memory log of the errors logged on
// "Global", which tells whether any error happened since it was last cleared.
class TExceptionStat {
public:
    static constexpr int MaxLogLength = 1024;

    // Shows the error report for a text; the window installs it. Without one, reporting only
    // clears the log.
    using TReportHandler = std::function<void(const QString& text)>;
    static void SetReportHandler(TReportHandler handler);
    static const TReportHandler& ReportHandler();

    static void Start();
    static void Stop();
    static bool HasErrors();
    static void Clear();
    static void ReportErrors(const QString& text);
    static QString GetLogText();
};
