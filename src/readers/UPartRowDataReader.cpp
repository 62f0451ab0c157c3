#include "readers/UPartRowDataReader.h"

#include <QtGlobal>

int TPartRowDataReader::GetTotalRows() const {
    if (Inner()->IsTotalUnknown())
        return qMax(0, MaxRows);
    return qMax(0, qMin(Inner()->GetTotalRows() - StartRow + 1, MaxRows));
}

bool TPartRowDataReader::HasNext() {
    const int inner = Inner()->GetRecordIndex();
    if (inner >= 1 && inner < StartRow)
        Inner()->GotoIndex(StartRow);
    return Inner()->HasNext() && GetRecordIndex() >= 1 && GetRecordIndex() <= GetTotalRows();
}
