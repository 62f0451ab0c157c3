#pragma once

#include "engine/UConvertOutputer.h"

// The outputer of command-line runs: it only writes lines, to the log file.
class TLogConvertOutputer : public TConvertOutputer {
    BW_CLASS(TLogConvertOutputer)
public:
    // The status's `LastError`.
    void StatusError(TConvertStatus& status) override;
    // The status's `Message`.
    void StatusMessage(TConvertStatus& status) override;
    // The source and destination descriptions when both are known, then the converted rows, the
    // elapsed time and the number of rows that failed.
    void StatusEnd(TConvertStatus& status) override;

    // The summary line of an item: "<rows> records    Elapsed: hh:mm:ss.zzz", followed by
    // ".  <n> rows can not convert." when rows failed, and by ".  <n> rows were not written: the
    // destination changed no row for them." when the destination reported rows that changed nothing.
    static QString SummaryLine(const TConvertStatus& status);
};
