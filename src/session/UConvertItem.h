#pragma once

#include "core/UObjects.h"

#include <memory>

class TBadFileCreator;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TPartRowDataReader;
class TSourceOptions;

// The one work item of a copy session: for the item the session selected (`ConfigOne`), it gathers
// the options, builds the reader and the writer, applies the rows selection and checks that the
// columns fit, before the row converter copies the rows. The session creates it once and reuses it
// for every item; it owns the bad file of the run and the rows-selection wrapper of the reader, no
// option object.
//
// In a many-to-one session all items write into one destination through one writer: the destination
// is prepared (and its writer begun) by the first item that reaches it in a run and completed after
// the last item, so `SharedWriterStarted` tells the converter whether that writer is already at work.
class TConvertItem : public TObject {
    BW_CLASS(TConvertItem)
public:
    TConvertItem();
    ~TConvertItem() override;

    // Points the item at the options of the current item; none is owned.
    void SetOptions(TConvertTypeOptions* typeOptions, TSourceOptions* sourceOptions, TDestOptions* destOptions,
                    TConvertRowsSelectOptions* rowsSelectOptions, TConvertMiscOptions* miscOptions);

    TConvertTypeOptions* TypeOptions() const { return FTypeOptions; }
    // The current source item's options.
    TSourceOptions* SourceOptions() const { return FSourceOptions; }
    // The current destination item's options.
    TDestOptions* DestOptions() const { return FDestOptions; }
    TConvertRowsSelectOptions* RowsSelectOptions() const { return FRowsSelectOptions; }
    TConvertMiscOptions* MiscOptions() const { return FMiscOptions; }

    // Whether the session has more than one included item.
    bool IsMultiItem = false;
    // The session's file; a query item, which has no table to name its bad file after, names it
    // after this file ("orders.ulq" gives "orders.ulq_bad.csv"), so the query sessions of a
    // workspace keep their rejected rows apart.
    QString SessionFileName;
    // In a many-to-one session: the shared writer has begun its work in this run and awaits its
    // completion. Set and cleared by the row converter; cleared by `ResetRun`.
    bool SharedWriterStarted = false;

    // The misc options' error allowance; 0 (no limit) without misc options.
    int GetErrorsToAllow() const;

    // The reader of the current item (the source options', wrapped by the rows selection), the writer
    // (the destination options'), and the bad file; read by the row converter.
    TDataReader* Reader() const { return FReader; }
    TDataWriter* Writer() const { return FWriter; }
    TBadFileCreator* BadFileCreator() const { return FBadFileCreator.get(); }

    // Whether the item writes into the one destination of a many-to-one session.
    bool SharesDestination() const;
    // Whether it is the last item of that session (the shared writer is completed after it).
    bool IsLastOfShared() const;

    // Forgets the writer and the shared writer's state; the executor calls it before a run.
    void ResetRun();

    // Prepares the item for its run; each step's text is logged at debug level first:
    // "SourceOptions.PrepareConvert" (also on "cmdline"), "SourceOptions.DataReader", the writer
    // ("DestOptions.PrepareConvert", "DestOptions.DataWriter", unless a shared writer is at work),
    // "ConfigDataReaderWithConvertRowsSelectOptions", "FDataWriter.InitBySourceTableStruct" and
    // "FDataWriter.ReadSourceSample" when the writer asks for them; then the four descriptions.
    void PrepareConvert();
    // After the reader's `Open`: the bad file learns the reader; a rows selection that leaves no row
    // of a source whose total is now known raises the skip-rows error; a source with more columns than
    // the destination raises "ReadColumnCount: %d > WriteColumnCount: %d, SourceOptions.SelectedColumnCount:
    // %d, SourceOptions.OriginColumnCount: %d. ".
    void DoAfterDataReaderOpen();

    // "Error: Skip rows (" + skip + ") >= Total rows (" + total + ")".
    static QString SkipRowsErrorText(int skipRows, int totalRows);

private:
    // With the load-rows type "part" (any case): checks the rows to skip against a known total and
    // wraps the reader to start at row skip + 1 and deliver at most the rows to load.
    void ConfigDataReaderWithConvertRowsSelectOptions();
    void CheckSkipRows(int totalRows) const;
    bool IsPartSelection() const;

    TConvertTypeOptions* FTypeOptions = nullptr;             // not owned
    TSourceOptions* FSourceOptions = nullptr;                // not owned
    TDestOptions* FDestOptions = nullptr;                    // not owned
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr; // not owned
    TConvertMiscOptions* FMiscOptions = nullptr;             // not owned
    TDataReader* FReader = nullptr;                          // the source options' or FPartRowReader
    TDataWriter* FWriter = nullptr;                          // the destination options'
    std::unique_ptr<TPartRowDataReader> FPartRowReader;
    std::unique_ptr<TBadFileCreator> FBadFileCreator;
};
