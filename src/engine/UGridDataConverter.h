#pragma once

#include "engine/UIterativeConverter.h"

#include <QList>

class TBadFileCreator;
class TConvertItem;
class TDataReader;
class TDataWriter;
class EWriteConnectionLost;

// The row converter of this system: copies the rows of one session item from its reader to its
// writer, column by column as text (NULL as NULL), sending rejected rows to the item's bad file.
//
// Row errors never end the copy by themselves; each counts against the allowance:
// - a read error ("Read Data Error, at: " + position): the row is not written, nothing goes to the
//   bad file;
// - a set-value error ("Set Value Error, at " + position + ", Col: i [name], Value: v"): the row is
//   not written and goes to the bad file;
// - a write error: in batch mode the writer's failed rows count and go to the bad file, described by
//   the writer's batch error text; otherwise the row counts once, goes to the bad file and is
//   described by "Write Data Error, at: " + position and its values.
// A destination that fails itself (its connection broke, `EWriteConnectionLost`; a full disk, a
// read-only database, a lock that outlasted the wait, `EItemFailure`) is no row error: the item ends
// at once with the database's message, counting as converted only the rows known to be written. So
// does a source that cannot deliver its next row, after the rows read before it are written.
//
// Each item counts its rows as read, written (the writer's own count), refused, unmatched and skipped
// (see `TConvertStatus`); its end compares them.
// (The position text begins with a blank, so "at" and "Row" stand two blanks apart.)
//
// In a many-to-one session the items share one writer: it is begun by the first item of the run
// that reaches it and completed after the last item; `FinishSharedDestination` completes it when a
// run ends early.
class TGridDataConverter : public TIterativeConverter {
    BW_CLASS(TGridDataConverter)
public:
    TGridDataConverter();
    ~TGridDataConverter() override;

    // The item to copy (not owned); the executor sets it once per session.
    void SetConvertItem(TConvertItem* item) { FItem = item; }
    TConvertItem* ConvertItem() const { return FItem; }
    // The item's reader, writer and bad file, taken by `Init`; not owned.
    TDataReader* Reader() const { return FReader; }
    TDataWriter* Writer() const { return FWriter; }
    TBadFileCreator* BadFileCreator() const { return FBadFileCreator; }

    // The reader's column count after `Open`.
    qint32 FieldCount = 0;
    bool NeedDebugOnRecordLevel = false;

    // Completes the writer of a many-to-one destination that was begun in this run and not yet
    // completed (a run that stopped, or whose last item failed). Nothing otherwise. Raises the
    // writer's error.
    void FinishSharedDestination();

    // True when the item in progress (or the last one) ended because reading its source failed.
    bool SourceReadFailed() const { return FNextFailed; }

protected:
    // Prepares the item, takes its reader, writer and bad file, the allowance and the descriptions,
    // opens the reader, checks it against the writer and starts the bad file; every step is logged
    // at debug level.
    void Init() override;
    // The base; then the writer's `BeforeWork` (not for a shared writer already at work) and the
    // reader's `GotoIndex(1)` when its total is known and above 0. Errors go to `HandleException`
    // and pass on.
    void StartConvert() override;
    // A batch writer's `FlushBatch` (its error is a write error), then the progress after the loop. A
    // broken connection (`EWriteConnectionLost`, here or from a row's `Write`) is no row error: it
    // ends the item.
    void FinishConvertLoop() override;
    // The writer's `AfterWork` (not for a shared writer before its last item); the bad file notice
    // "Please see the Bad File: " + path + "."; then the base. An error of the writer goes to
    // `HandleException` and passes on, without the base's end.
    void EndConvert() override;
    // Closes the bad file and the reader; a writer begun by this item and not completed (an error
    // left the loop) is completed first.
    void Finalize() override;
    // True when the source has no rows and the setting "NotCreateEmptyExportFile" is on.
    bool SkipWhenEmpty() override;
    // The reader's `HasNext`; false once `Next` has failed. An error is a read failure as in `Next`.
    bool HasNext() override;
    // The reader's `Next`; an error ends the loop, and the item fails with "Reading the source failed
    // after N rows: " + the message once the rows read before are written: the reader then still
    // holds the row before (or nothing valid), which must not be written again, and a source whose
    // fetch failed cannot be relied on to deliver further rows.
    void Next() override;
    void ConvertOneRecord() override;
    bool IsTotalUnknown() const override;
    void CalcTotalRows() override;
    int GetRecordIndex() const override;

private:
    void ReadError(const Exception& error);
    // The source could not deliver the next row: the loop ends and the item fails after the rows read
    // before are written.
    void ReadFailed(const Exception& error);
    void SetValueError(int column, const QString& value, const Exception& error);
    void WriteError(const Exception& error);
    // Logs at error level, once per item, why the bad file could not be written (its `Failure`).
    void ReportBadFileFailure();
    // The item's end when the destination's connection broke: `ConvertedRows` becomes the rows known to
    // be written (`handedRows`, the rows handed to the writer, less the writer's lost ones), and the
    // returned error adds to the writer's message what became of the rows.
    EWriteConnectionLost ConnectionLost(const EWriteConnectionLost& lost, int handedRows);
    void CompleteWriter();
    // The status's `UnchangedRows`: what the writer reports for this item.
    void CountUnchanged();
    // The status's `WrittenRows` (and `ConvertedRows`) from the writer's count for this item, once the
    // writer is done; the rows known to be written when the connection broke.
    void CountWritten();

    TConvertItem* FItem = nullptr;              // not owned
    TDataReader* FReader = nullptr;             // not owned
    TDataWriter* FWriter = nullptr;             // not owned
    TBadFileCreator* FBadFileCreator = nullptr; // not owned
    // This item began the writer and has not completed it yet.
    bool FWriterBegun = false;
    // The reader's `Next` failed in this run: the loop ends before the next row.
    bool FNextFailed = false;
    // The writer's count of unchanged rows when this item began (a shared writer counts over items).
    int FUnchangedBase = 0;
    // The writer's count of written rows when this item began; -1 when the writer cannot tell.
    qint64 FWrittenBase = 0;
    // The item began to hand rows to the writer (its counts mean something).
    bool FCounting = false;
    // The item ended because the destination's connection broke (`ConnectionLost` counted its rows).
    bool FConnectionLost = false;
    // Why the source could not deliver the next row; the item fails with it after the rows read before
    // are written.
    QString FReadFailure;
    bool FBadFileFailureReported = false;
    // Which source columns give the database type of each value (`TDataReader::HasValueTypes`).
    QList<bool> FValueTypeColumns;
};
