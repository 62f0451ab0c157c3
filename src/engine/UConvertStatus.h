#pragma once

#include "core/UObjects.h"

#include <QString>
#include <functional>

// The run status of one item: counts, times, the last notice and error, and the descriptions of
// source and destination. The row converter owns it and updates it; the outputers watch it through
// its events. The converter resets it at the start of every item (`Begin`).
class TConvertStatus : public TObject {
    BW_CLASS(TConvertStatus)
public:
    // Each event may be empty; it is called with the status.
    using TEvent = std::function<void(TConvertStatus& status)>;

    // The source's row count, or -1 when it could not be counted.
    qint32 TotalRows = 0;
    // Rows read so far minus `ErrorCount`, never below 0.
    qint32 ConvertedRows = 0;
    // Rows rejected so far.
    qint32 ErrorCount = 0;
    // Rows the destination took without an error but for which it reported that no row changed (an
    // update whose key matched no row): not written, so not in `ConvertedRows` either.
    qint32 UnchangedRows = 0;
    // The rows of the item as they were accounted for: taken from the source (`ReadRows`); written to
    // the destination, as the writer counts them (`WrittenRows`); refused by the destination for their
    // values and saved in the bad file (`RefusedRows`); whose values could not be read, so that they
    // were neither written nor saved (`SkippedRows`); and `UnchangedRows`. When the item is done every
    // row read is one of the others (see `BalanceLine`).
    qint32 ReadRows = 0;
    qint32 WrittenRows = 0;
    qint32 RefusedRows = 0;
    qint32 SkippedRows = 0;
    // The item ended in an error after it began to copy: the rows read and not accounted for were not
    // written because of it.
    bool Failed = false;
    // `End` came for the item (its summary and its account of rows were told).
    bool Ended = false;
    // Tick counts (milliseconds) at `Begin` and `End`.
    quint32 StartTick = 0;
    quint32 EndTick = 0;
    // The last notice, such as the exceeded error allowance.
    QString Message;
    // The text of the last row error or exception.
    QString LastError;
    // The reader's and the writer's descriptions; empty while unknown.
    QString SourceDescription;
    QString DestDescription;

    TEvent OnBegin;
    TEvent OnEnd;
    TEvent OnError;
    TEvent OnMessage;
    TEvent OnProgress;

    // Counts and texts reset, `StartTick` := now, then `OnBegin`.
    void Begin();
    // `EndTick` := now, then `OnEnd`.
    void End();
    // When the rows counted beforehand differ from the rows converted and no row failed or changed
    // nothing, the total becomes the converted count.
    void AdjustTotal();
    void DoError();
    void DoMessage();
    void DoProgress();

    // Rows read and not accounted for as written, refused, unmatched or skipped.
    qint32 UnaccountedRows() const {
        return ReadRows - WrittenRows - RefusedRows - UnchangedRows - SkippedRows;
    }
    // Whether every row read is accounted for, or the item failed (which accounts for the rest).
    bool Balanced() const { return Failed || UnaccountedRows() == 0; }
    // The item's closing account of its rows: "Rows read: R = written W + refused F + unmatched U +
    // skipped S."; when rows are missing from it, "Rows read: R <> written ...: N rows are not
    // accounted for."; for a failed item "Rows read: R; written ...; N rows were not written: the item
    // failed." (the last part only when N is not 0).
    QString BalanceLine() const;

    // Milliseconds from `StartTick` to now.
    quint32 ElapsedTicks() const;
    // Milliseconds from `StartTick` to `EndTick`.
    quint32 RunTicks() const { return EndTick - StartTick; }
    // Whether both descriptions are known.
    bool HasDescriptions() const { return !SourceDescription.isEmpty() && !DestDescription.isEmpty(); }

private:
    void Fire(const TEvent& event);
};
