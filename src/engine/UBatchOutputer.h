#pragma once

#include "core/UObjects.h"

#include <QString>

// Shows the outcome of each item of a run of several items. The session executor calls, in this
// order: `Start`, `SetItemCount`; per item `BeginItem`, `SetOutcome`, `SetRows` (not for "Failed"),
// `SetDestination`; at the end `Finish` with the run's total of converted rows.
class TBatchOutputer : public TObject {
    BW_CLASS(TBatchOutputer)
public:
    // `sourceItem` is the source item's description.
    virtual void BeginItem(const QString& sourceItem) = 0;
    // "Success", "Partly" or "Failed".
    virtual void SetOutcome(const QString& word) = 0;
    virtual void SetRows(qint32 rows) = 0;
    virtual void SetDestination(const QString& destItem) = 0;
    virtual void Start() = 0;
    virtual void SetItemCount(qint32 count) = 0;
    virtual void Finish(qint32 totalRows) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};
