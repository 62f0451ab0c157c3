#include "engine/UTerminalProgressOutputer.h"

#include "engine/UConvertStatus.h"
#include "engine/UTickClock.h"
#include "parsing/UTimeText.h"

#include <algorithm>
#include <cstdio>

namespace {
// A name is never cut below this many characters: a line of a few letters tells nothing.
constexpr qsizetype kShortestName = 12;
// Up to this many characters of the name come before room is made for the bar.
constexpr qsizetype kLongestNameBeforeBar = 32;
// The bar's width between its brackets.
constexpr qsizetype kShortestBar = 6;
constexpr qsizetype kLongestBar = 30;
// "<rows> rows  <rejected> rejected  <rate> rows/s  00:00:00" without its three numbers, and the
// digits kept for the rejected rows and for the rate.
constexpr qsizetype kCountsWithoutNumbers = 35;
constexpr qsizetype kRejectedDigits = 1;
constexpr qsizetype kRateDigits = 4;
// "  99%  00:00:00 left", the longest tail of a line whose item takes less than 100 hours.
constexpr qsizetype kLongestTail = 20;
const QString kGap = QStringLiteral("  ");

// A name comes from a session file or a database: a control character in it (an escape sequence, a
// line break) would steer the terminal instead of being shown, so each one is shown as "?".
QString Printable(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return text;
}

QString Shortened(const QString& text, qsizetype length) {
    if (text.size() <= length)
        return text;
    if (length <= 3)
        return text.left(length);
    return text.left(length - 3) + QStringLiteral("...");
}
} // namespace

TTerminalProgressOutputer::TTerminalProgressOutputer(std::unique_ptr<TConvertOutputer> inner, TWriter writer,
                                                     int columns)
    : FInner(std::move(inner)), FWriter(std::move(writer)), FColumns(columns) {}

TTerminalProgressOutputer::~TTerminalProgressOutputer() {
    CloseLine();
}

TTerminalProgressOutputer::TWriter TTerminalProgressOutputer::StandardErrorWriter() {
    return [](const QString& text) {
        const QByteArray bytes = text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    };
}

void TTerminalProgressOutputer::Bind() {
    FInner->SetStatus(Status());
    TConvertOutputer::Bind();
}

void TTerminalProgressOutputer::Start() {
    FInner->Start();
}

void TTerminalProgressOutputer::Output(const QString& line) {
    FInner->Output(line);
}

void TTerminalProgressOutputer::StatusError(TConvertStatus& status) {
    FInner->StatusError(status);
}

void TTerminalProgressOutputer::StatusMessage(TConvertStatus& status) {
    FInner->StatusMessage(status);
}

void TTerminalProgressOutputer::StatusBegin(TConvertStatus& status) {
    FInner->StatusBegin(status);
    FRowsBegun = true;
    FLine.Total = status.TotalRows;
    FLine.Rows = 0;
    FLine.Rejected = 0;
    FLine.ElapsedMs = 0;
    FLastDrawTick = TTickClock::Now();
    if (FItemOpen)
        Draw();
}

void TTerminalProgressOutputer::StatusProgress(TConvertStatus& status) {
    FInner->StatusProgress(status);
    if (!FItemOpen || TTickClock::ElapsedSince(FLastDrawTick) < kRedrawIntervalMs)
        return;
    FLastDrawTick = TTickClock::Now();
    FLine.Rows = status.ConvertedRows;
    FLine.Rejected = status.ErrorCount;
    FLine.ElapsedMs = status.ElapsedTicks();
    Draw();
}

void TTerminalProgressOutputer::StatusEnd(TConvertStatus& status) {
    FInner->StatusEnd(status);
    // The converter may have set the total to the rows it found; the line is finished by
    // `ItemFinished`, which knows the outcome.
    FRowsBegun = false;
    FLine.Total = status.TotalRows;
    FLine.Rows = status.ConvertedRows;
    FLine.Rejected = status.ErrorCount;
    FLine.ElapsedMs = status.RunTicks();
}

void TTerminalProgressOutputer::ItemStarted(const QString& source, const QString& destination) {
    FInner->ItemStarted(source, destination);
    CloseLine();
    FLine = TLine();
    FLine.Name = destination.isEmpty() ? source : source + QStringLiteral(" -> ") + destination;
    FItemOpen = true;
    FRowsBegun = false;
}

void TTerminalProgressOutputer::ItemFinished(const QString& outcome) {
    FInner->ItemFinished(outcome);
    if (!FItemOpen)
        return;
    // An item that failed in the middle of its rows never ended them: its line keeps the rows
    // counted so far.
    if (FRowsBegun && Status()) {
        FLine.Rows = Status()->ConvertedRows;
        FLine.Rejected = Status()->ErrorCount;
        FLine.ElapsedMs = Status()->ElapsedTicks();
        FRowsBegun = false;
    }
    FLine.Outcome = outcome;
    Draw();
    CloseLine();
    FItemOpen = false;
}

void TTerminalProgressOutputer::Draw() {
    const QString text = LineText(FLine, FColumns);
    QString out = QLatin1Char('\r') + text;
    // The earlier, longer text is blanked out rather than cleared with an escape sequence, which
    // not every terminal understands.
    if (FDrawnLength > text.size())
        out += QString(FDrawnLength - text.size(), QLatin1Char(' '));
    FWriter(out);
    FDrawnLength = text.size();
    FLineOpen = true;
}

void TTerminalProgressOutputer::CloseLine() {
    if (!FLineOpen)
        return;
    FWriter(QStringLiteral("\n"));
    FLineOpen = false;
    FDrawnLength = 0;
}

QString TTerminalProgressOutputer::LineText(const TLine& line, int columns) {
    const qsizetype width = std::max(columns, 20) - 1;
    const QString name = Printable(line.Name);
    QString counts = QString::number(line.Rows) + QStringLiteral(" rows") + kGap +
                     QString::number(line.Rejected) + QStringLiteral(" rejected");
    if (line.ElapsedMs > 0)
        counts += kGap + QString::number((line.Rows + line.Rejected) * 1000 / line.ElapsedMs) +
                  QStringLiteral(" rows/s");
    counts += kGap + UTimeText::FormatElapsed(line.ElapsedMs, false);

    qint64 done = 0;
    QString tail;
    if (line.Total > 0) {
        done = std::min(line.Rows + line.Rejected, line.Total);
        tail =
            QLatin1Char(' ') + QString::number(done * 100 / line.Total).rightJustified(3) + QLatin1Char('%');
        if (line.Outcome.isEmpty() && done > 0)
            tail += kGap +
                    UTimeText::FormatElapsed(UTimeText::EstimateRemaining(line.ElapsedMs, done, line.Total),
                                             false) +
                    QStringLiteral(" left");
    }
    if (!line.Outcome.isEmpty())
        tail += kGap + line.Outcome;

    // The name comes first, then the counts; the bar takes what room is left, and is left out when
    // too little is.
    const qsizetype nameWanted = std::min<qsizetype>(name.size(), kLongestNameBeforeBar);
    QString bar;
    // The room the counts and the tail may come to need. With a known total it is that of their
    // usual longest forms for this total, so that the bar and the name keep their widths from the
    // first drawing of the item to the last (unless rows are rejected by the ten or rows are
    // copied by the ten thousand a second, when a long name gives way).
    qsizetype restReserve = counts.size() + tail.size();
    if (line.Total > 0) {
        const qsizetype totalDigits = QString::number(line.Total).size();
        restReserve =
            std::max(counts.size(), totalDigits + kRejectedDigits + kCountsWithoutNumbers + kRateDigits) +
            std::max(tail.size(), kLongestTail);
        const qsizetype room = width - nameWanted - kGap.size() - restReserve - 3;
        if (room >= kShortestBar) {
            const qsizetype barWidth = std::min(room, kLongestBar);
            const qsizetype filled = done * barWidth / line.Total;
            bar = QStringLiteral(" [") + QString(filled, QLatin1Char('#')) +
                  QString(barWidth - filled, QLatin1Char('-')) + QLatin1Char(']');
            restReserve += bar.size();
        }
    }
    const QString rest = counts + bar + tail;
    const qsizetype nameRoom =
        std::max<qsizetype>(width - kGap.size() - restReserve, std::min(name.size(), kShortestName));
    return Shortened(Shortened(name, nameRoom) + kGap + rest, width);
}
