#pragma once

#include "readers/UFilterDataReader.h"

// Delivers a part of the inner reader's rows: inner row `StartRow` becomes row 1, and at most
// `MaxRows` rows are delivered. The converter positions it with `GotoIndex(1)` and ends when the row
// number passes `GetTotalRows`.
class TPartRowDataReader : public TFilterDataReader {
    BW_CLASS(TPartRowDataReader)
public:
    TPartRowDataReader(TDataReader* inner, int startRow, int maxRows)
        : TFilterDataReader(inner), StartRow(startRow), MaxRows(maxRows) {}

    int StartRow;
    int MaxRows;

    // The inner total − `StartRow` + 1, at most `MaxRows`, at least 0. When the inner total is
    // unknown, `MaxRows` (at least 0): the part then ends after `MaxRows` rows or at the end of the
    // source, whichever comes first.
    int GetTotalRows() const override;
    // Known whenever the total above is: the part's end never depends on an unknown count.
    bool IsTotalUnknown() const override { return false; }
    void GotoIndex(int index) override { Inner()->GotoIndex(index + StartRow - 1); }
    // Whether a row of the part is current. The reader never delivers a row outside the part: an
    // inner reader that stands before `StartRow` is moved there first (a caller that did not position
    // it, as for a part of no rows, would otherwise read from the first source row on).
    bool HasNext() override;
    int GetRecordIndex() const override { return Inner()->GetRecordIndex() - StartRow + 1; }
};
