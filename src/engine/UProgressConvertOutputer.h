#pragma once

#include "engine/UConvertOutputer.h"

#include <functional>
#include <memory>

class TGUIProgressMonitor;

// The outputer of windowed runs: a progress display of the rows of the current item and the
// execute page's message list. It draws nothing itself; the execute page mirrors `Monitor()` and
// receives the lines through `OnMessageLine`.
class TProgressConvertOutputer : public TConvertOutputer {
    BW_CLASS(TProgressConvertOutputer)
public:
    TProgressConvertOutputer();
    ~TProgressConvertOutputer() override;

    // The monitor, owned, set up for "records".
    TGUIProgressMonitor& Monitor() const { return *FMonitor; }

    // Adds a line to the execute page's message list; may be empty.
    std::function<void(const QString& line)> OnMessageLine;
    // Prepares the execute page for a new run; may be empty.
    std::function<void()> OnStart;

    // The page is prepared for a new run and the monitor reset.
    void Start() override;
    // The line goes to the message list first, then to the log file.
    void Output(const QString& line) override;

    void StatusError(TConvertStatus& status) override;
    // The start tick, the total and the refresh step of the monitor; progress 0.
    void StatusBegin(TConvertStatus& status) override;
    void StatusProgress(TConvertStatus& status) override;
    // The final total and count, the item's summary line (status text and output) and the notice
    // of errors and of the status's message.
    void StatusEnd(TConvertStatus& status) override;
    // The status text names the items copying at once: "Copying at once: a, b, c".
    void ItemsInProgress(const QStringList& sources) override;

    // The refresh step for a total: 1 below 100 rows, 10 below 1000, 100 below 10000, else a
    // hundredth of the total rounded up, but never more than 1000.
    static qint32 StepForTotal(qint32 total);
    // "<rows> <unit>,    Elapsed: hh:mm:ss.zzz", then ".    <source>,    <destination>" when both
    // descriptions are known, then ".    ", then "<n> rows can not convert." when rows failed.
    static QString SummaryLine(const TConvertStatus& status, const QString& unitWord);
    // "Error, please see log.    " when the status holds an error, followed by its message.
    static QString NoticeText(const TConvertStatus& status);

private:
    std::unique_ptr<TGUIProgressMonitor> FMonitor;
};
