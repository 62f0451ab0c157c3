#pragma once

#include "engine/UProgressMonitor.h"

#include <functional>

// The progress display of the execute page, kept as plain state so that the page's widgets (a
// progress bar, a status label, a message label and a percentage label) only mirror it: the page
// installs `OnChange` and copies the fields into its widgets, each label also as its hint.
class TGUIProgressMonitor : public TProgressMonitor {
    BW_CLASS(TGUIProgressMonitor)
public:
    // Prepares the monitor for counting `unitWord` ("records" for rows).
    void Setup(const QString& unitWord);

    // The total as given; -1 for an unknown total.
    qint32 Total = 0;
    bool TotalUnknown = false;

    // What the widgets show.
    qint32 BarMax = 0;
    qint32 BarPosition = 0;
    QString StatusText;
    QString MessageText;
    QString PercentText;

    // Called after every change of the shown state.
    std::function<void()> OnChange;

    // -1 makes the total unknown and the bar open-ended (maximum 0); any other value becomes the
    // bar's maximum.
    void SetTotal(qint32 total) override;
    // For counts that are a multiple of `Step` only: the position, the percentage (with a known
    // total) and the status text "<n> <unit> / <total> <unit>    Elapsed: hh:mm:ss    Remaining:
    // hh:mm:ss", where an unknown or zero total shows as "> <n>".
    void Progress(qint32 count) override;
    // The final position; an open-ended bar gets `count` as its maximum; the percentage is
    // refreshed when the total is known.
    void Finish(qint32 count) override;
    // Position 0, all texts empty.
    void Reset() override;
    void ShowMessage(const QString& text) override;
    void SetStatusText(const QString& text) override;
    // Extends the status text by four blanks and `text`.
    void AppendStatusText(const QString& text);

    // `count` as a percentage of `total`, "%.0f %" with halves rounded up ("50 %").
    static QString PercentageText(qint64 count, qint64 total);

private:
    void SetPosition(qint32 count);
    void Changed();
};
