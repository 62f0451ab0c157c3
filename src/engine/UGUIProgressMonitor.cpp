#include "engine/UGUIProgressMonitor.h"

#include "engine/UTickClock.h"
#include "parsing/UTimeText.h"

#include <algorithm>
#include <cmath>

void TGUIProgressMonitor::Setup(const QString& unitWord) {
    UnitWord = unitWord;
    Changed();
}

void TGUIProgressMonitor::SetTotal(qint32 total) {
    TotalUnknown = total == -1;
    BarMax = TotalUnknown ? 0 : total;
    Total = total;
    Changed();
}

void TGUIProgressMonitor::SetPosition(qint32 count) {
    if (TotalUnknown)
        BarMax = count < INT32_MAX ? count + 1 : count;
    BarPosition = std::clamp(count, 0, std::max(BarMax, 0));
}

QString TGUIProgressMonitor::PercentageText(qint64 count, qint64 total) {
    // Counted in floating point: count * 100 does not fit 32 bits from 21,474,837 rows on.
    const double percent = double(count) * 100.0 / double(total);
    return QString::number(std::floor(percent + 0.5), 'f', 0) + QStringLiteral(" %");
}

void TGUIProgressMonitor::Progress(qint32 count) {
    if (count % EffectiveStep() != 0)
        return;
    SetPosition(count);
    QString totalText;
    if (Total > 0) {
        PercentText = PercentageText(count, Total);
        totalText = QString::number(Total);
    } else {
        totalText = QStringLiteral("> ") + QString::number(count);
    }
    const qint64 elapsed = TTickClock::ElapsedSince(StartTick);
    const qint64 remaining = UTimeText::EstimateRemaining(elapsed, count, Total);
    StatusText = QString::number(count) + QLatin1Char(' ') + UnitWord + QStringLiteral(" / ") + totalText +
                 QLatin1Char(' ') + UnitWord + QStringLiteral("    Elapsed: ") +
                 UTimeText::FormatElapsed(elapsed, false) + QStringLiteral("    Remaining: ") +
                 UTimeText::FormatElapsed(remaining, false);
    Changed();
}

void TGUIProgressMonitor::Finish(qint32 count) {
    SetPosition(count);
    if (TotalUnknown)
        BarMax = count;
    if (Total > 0)
        PercentText = PercentageText(count, Total);
    Changed();
}

void TGUIProgressMonitor::Reset() {
    BarPosition = 0;
    StatusText.clear();
    MessageText.clear();
    PercentText.clear();
    Changed();
}

void TGUIProgressMonitor::ShowMessage(const QString& text) {
    MessageText = text;
    Changed();
}

void TGUIProgressMonitor::SetStatusText(const QString& text) {
    StatusText = text;
    Changed();
}

void TGUIProgressMonitor::AppendStatusText(const QString& text) {
    StatusText += QStringLiteral("    ") + text;
    Changed();
}

void TGUIProgressMonitor::Changed() {
    if (OnChange)
        OnChange();
}
