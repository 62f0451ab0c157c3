#include "engine/UProgressBatchOutputer.h"

#include "engine/UGUIProgressMonitor.h"
#include "engine/UTickClock.h"

TProgressBatchOutputer::TProgressBatchOutputer(const QString& itemsWord)
    : FMonitor(std::make_unique<TGUIProgressMonitor>()) {
    FMonitor->Setup(itemsWord);
}

TProgressBatchOutputer::~TProgressBatchOutputer() = default;

void TProgressBatchOutputer::Start() {
    FMonitor->Reset();
    FMonitor->StartTick = TTickClock::Now();
    FSourceItem.clear();
    FDestItem.clear();
    FRows = 0;
    FDone = 0;
}

void TProgressBatchOutputer::SetItemCount(qint32 count) {
    FMonitor->SetTotal(count);
    // A run of few items after one of many refreshes at every item again.
    FMonitor->Step = count > 1000 ? count / 100 + (count % 100 != 0 ? 1 : 0) : 1;
}

void TProgressBatchOutputer::BeginItem(const QString& sourceItem) {
    FSourceItem = sourceItem;
    FDestItem.clear();
    FRows = 0;
}

void TProgressBatchOutputer::SetOutcome(const QString& word) {
    if (word != QLatin1String("Failed"))
        ++FDone;
    Refresh();
}

void TProgressBatchOutputer::SetRows(qint32 rows) {
    FRows = rows;
    Refresh();
}

void TProgressBatchOutputer::SetDestination(const QString& destItem) {
    FDestItem = destItem;
    Refresh();
}

void TProgressBatchOutputer::Finish(qint32 totalRows) {
    FMonitor->AppendStatusText(QStringLiteral("Total Records: ") + QString::number(totalRows));
}

void TProgressBatchOutputer::ShowMessage(const QString& text) {
    FMonitor->ShowMessage(text);
}

void TProgressBatchOutputer::Refresh() {
    if (!FSourceItem.isEmpty() && !FDestItem.isEmpty())
        FMonitor->Progress(FDone);
}
