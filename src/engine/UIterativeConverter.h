#pragma once

#include "core/UObjects.h"
#include "engine/UConvertStatus.h"

#include <QString>
#include <functional>

class Exception;

// The iteration skeleton of a copy: initialise, start, loop over the rows one by one, finish, and
// always finalise; rows and errors are counted in the status that the outputers watch. The loop
// stops on request (`Stop`), when the errors exceed the allowance, or at the end of the source.
//
// The copy runs on the thread that calls `Execute`. After every row the converter calls
// `ProcessMessages`, a hook a windowed run fills to let the window handle its pending events (and a
// Stop button reach `Stop` between two rows); the command-line run leaves it empty.
class TIterativeConverter : public TObject {
    BW_CLASS(TIterativeConverter)
public:
    TIterativeConverter();
    ~TIterativeConverter() override;

    // Set by `Stop`; reset when an item starts.
    bool Stopped = false;
    // The item's error allowance; 0 or less means no limit.
    qint32 ErrorsToAllow = 0;
    // Row errors whose message went to the log in this run (at most 5).
    qint32 LoggedErrorCount = 0;
    // Rows handled by the loop in this run.
    qint32 LoopCount = 0;
    // The loop step in progress: "HasNext", "ConvertOneRecord", "DoAfterConvertSome" or "Next";
    // empty before the loop.
    QString Stage;
    // Called after every row; may be empty.
    std::function<void()> ProcessMessages;

    // The run status of the current item (owned).
    TConvertStatus& Status() { return FStatus; }
    const TConvertStatus& Status() const { return FStatus; }

    // Runs one item: `Init`; unless `SkipWhenEmpty`, `StartConvert`, the loop and `EndConvert`;
    // then `Finalize`, also when a step raised. The status counters, `LoopCount` and `Stage` are
    // reset first. Errors of `Init`, `StartConvert` and `EndConvert` pass on after `Finalize`.
    void Execute();
    // Asks the loop to end before the next row.
    void Stop();
    bool IsStopped() const { return Stopped; }
    // Whether the loop ends before the next row: on request; when `ErrorCount` exceeds a positive
    // `ErrorsToAllow` (then the status's `Message` becomes "Maxinum error count (" + the allowance +
    // ") exceeded. ", logged at info level and announced); or when the total is known and the row
    // number lies beyond it.
    bool ShouldStop();
    // `ConvertedRows` := the row number − `ErrorCount` − `UnchangedRows` (one less after the loop), at
    // least 0; then the progress event and `ProcessMessages`.
    void DoAfterConvertSome(bool afterLoop);
    // `LastError` := "On record index " + the row number + ", " + the message; the error event; the
    // message is logged at error level. Before the first row (`atRow` false) the message stands alone:
    // no row was read, and a row number would say that one was.
    void HandleException(const Exception& error, bool atRow = true);
    // `LastError` := `text` + CR LF + the message; the error event; the first 5 messages of a run are
    // logged at error level.
    void ReportRowError(const QString& text, const Exception& error);

protected:
    // The steps, in the order of the skeleton's slots.
    virtual void Init() {}
    // `Stopped` := false, `LoggedErrorCount` := 0, `CalcTotalRows`, the status's `Begin`.
    virtual void StartConvert();
    virtual void FinishConvertLoop() {}
    // Unless stopped, the status's `AdjustTotal`; the status's `End`.
    virtual void EndConvert();
    virtual void Finalize() {}
    virtual bool SkipWhenEmpty() { return false; }
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    // Whether the total is unknown (-1).
    virtual bool IsTotalUnknown() const { return FStatus.TotalRows == -1; }
    virtual void CalcTotalRows() = 0;
    virtual int GetRecordIndex() const = 0;

private:
    void RunLoop();

    TConvertStatus FStatus;
};
