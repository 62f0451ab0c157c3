#pragma once

#include "engine/UBatchOutputer.h"

#include <memory>

class TGUIProgressMonitor;

// A progress display over the items of a run: the count of items done (all but "Failed") against
// the number of items.
class TProgressBatchOutputer : public TBatchOutputer {
    BW_CLASS(TProgressBatchOutputer)
public:
    // `itemsWord` names the items in the status text, for example "tables".
    explicit TProgressBatchOutputer(const QString& itemsWord);
    ~TProgressBatchOutputer() override;

    // The monitor, owned.
    TGUIProgressMonitor& Monitor() const { return *FMonitor; }
    qint32 DoneCount() const { return FDone; }

    void BeginItem(const QString& sourceItem) override;
    // Every word but "Failed" counts the item as done.
    void SetOutcome(const QString& word) override;
    void SetRows(qint32 rows) override;
    void SetDestination(const QString& destItem) override;
    void Start() override;
    // More than 1000 items refresh every hundredth of them, rounded up.
    void SetItemCount(qint32 count) override;
    // Extends the status text by "Total Records: " and the total.
    void Finish(qint32 totalRows) override;
    void ShowMessage(const QString& text) override;

private:
    // Shows the done count once both texts of the current item are known.
    void Refresh();

    std::unique_ptr<TGUIProgressMonitor> FMonitor;
    QString FSourceItem;
    QString FDestItem;
    qint32 FRows = 0;
    qint32 FDone = 0;
};
