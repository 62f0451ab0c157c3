#pragma once

#include "engine/UConvertOutputer.h"

#include <functional>
#include <memory>

// The outputer of a command-line run whose standard error is a terminal: it leaves the log to the
// outputer it wraps (every line and every event goes on to it unchanged) and draws one line per
// item that it rewrites in place while the rows are copied: the item's name, rows written, rows
// rejected, rows per second, the elapsed time and, when the source's row count is known, a bar, the
// percentage and the time left. When the item is done the line is drawn a last time with its
// outcome and closed, so that one line per item stays on the screen.
class TTerminalProgressOutputer : public TConvertOutputer {
    BW_CLASS(TTerminalProgressOutputer)
public:
    // Writes text to the terminal as it is: the line is redrawn after a carriage return and closed
    // with a line feed.
    using TWriter = std::function<void(const QString& text)>;

    // What one progress line tells.
    struct TLine {
        QString Name;
        qint64 Rows = 0;
        qint64 Rejected = 0;
        // The rows the source holds; -1 (unknown) or 0 show no bar.
        qint64 Total = -1;
        qint64 ElapsedMs = 0;
        // Empty while the item runs; its outcome once it is done.
        QString Outcome;
    };

    // `inner` keeps the log; `columns` is the width of the terminal.
    TTerminalProgressOutputer(std::unique_ptr<TConvertOutputer> inner, TWriter writer, int columns);
    // Closes a line left open.
    ~TTerminalProgressOutputer() override;

    // A writer to standard error that flushes after every piece, since the line is the only sign of
    // life of a long copy.
    static TWriter StandardErrorWriter();

    TConvertOutputer& Inner() const { return *FInner; }

    // Binds this outputer to the status; the wrapped one is given the status too and hears every
    // event through this one.
    void Bind() override;
    void Start() override;
    // Lines go to the wrapped outputer only: the terminal shows the progress line and nothing else.
    void Output(const QString& line) override;

    void StatusError(TConvertStatus& status) override;
    void StatusMessage(TConvertStatus& status) override;
    void StatusBegin(TConvertStatus& status) override;
    void StatusEnd(TConvertStatus& status) override;
    // Redraws the line at most every `kRedrawIntervalMs`: a terminal that is written to after every
    // row slows the copy down.
    void StatusProgress(TConvertStatus& status) override;

    void ItemStarted(const QString& source, const QString& destination) override;
    void ItemFinished(const QString& outcome) override;

    // The line's text, at most `columns` - 1 characters so that the terminal never wraps it (a
    // wrapped line could not be rewritten in place): "<name>  <rows> rows  <rejected> rejected
    // <rate> rows/s  hh:mm:ss" (no rate before the first millisecond), then with a known total a
    // bar " [####------]", the percentage "  40%" and, while the item runs and once rows are done,
    // "  hh:mm:ss left", then with an outcome "  <outcome>". The bar is 6 to 30 characters wide
    // and is left out when a narrow terminal has no room for it; a name too long for the line is
    // shortened with "...", and its control characters are shown as "?".
    static QString LineText(const TLine& line, int columns);

    static constexpr quint32 kRedrawIntervalMs = 250;

private:
    void Draw();
    // Ends an open line with a line feed.
    void CloseLine();

    std::unique_ptr<TConvertOutputer> FInner;
    TWriter FWriter;
    int FColumns;
    TLine FLine;
    // An item was named and its line not yet closed.
    bool FItemOpen = false;
    // The line has been drawn and not yet closed.
    bool FLineOpen = false;
    // The status's rows belong to the current item.
    bool FRowsBegun = false;
    qsizetype FDrawnLength = 0;
    quint32 FLastDrawTick = 0;
};
