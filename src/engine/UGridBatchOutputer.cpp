#include "engine/UGridBatchOutputer.h"

void TGridBatchOutputer::BeginItem(const QString& sourceItem) {
    CurrentRow = -1;
    for (int i = 0; i < Rows.size(); ++i)
        if (Rows[i].Source == sourceItem) {
            CurrentRow = i;
            return;
        }
    for (int i = 0; i < Rows.size(); ++i)
        if (Rows[i].Source.compare(sourceItem, Qt::CaseInsensitive) == 0) {
            CurrentRow = i;
            return;
        }
}

void TGridBatchOutputer::SetOutcome(const QString& word) {
    if (CurrentRow < 0)
        return;
    Rows[CurrentRow].Result = word;
    Changed(CurrentRow);
}

void TGridBatchOutputer::SetRows(qint32 rows) {
    if (CurrentRow < 0)
        return;
    Rows[CurrentRow].Rows = QString::number(rows);
    Changed(CurrentRow);
}

void TGridBatchOutputer::SetDestination(const QString& destItem) {
    if (CurrentRow < 0)
        return;
    TGridBatchRow& row = Rows[CurrentRow];
    if (row.DestinationIsList && !row.DestinationChoices.contains(destItem))
        row.DestinationChoices << destItem;
    row.Destination = destItem;
    Changed(CurrentRow);
}

void TGridBatchOutputer::Start() {
    for (int i = 0; i < Rows.size(); ++i) {
        Rows[i].Result.clear();
        Rows[i].Rows.clear();
        Changed(i);
    }
    CurrentRow = -1;
}

TGridBatchOutputer::TOutcomeColor TGridBatchOutputer::OutcomeColor(const QString& word) {
    if (word == QLatin1String("Failed"))
        return TOutcomeColor::Red;
    if (word == QLatin1String("Partly"))
        return TOutcomeColor::Purple;
    if (word == QLatin1String("Success"))
        return TOutcomeColor::Green;
    return TOutcomeColor::Olive;
}

void TGridBatchOutputer::Changed(int row) {
    if (OnRowChanged)
        OnRowChanged(row);
}
