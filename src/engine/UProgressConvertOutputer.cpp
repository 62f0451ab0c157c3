#include "engine/UProgressConvertOutputer.h"

#include "engine/UConvertStatus.h"
#include "engine/UGUIProgressMonitor.h"
#include "engine/UTickClock.h"
#include "parsing/UTimeText.h"

TProgressConvertOutputer::TProgressConvertOutputer() : FMonitor(std::make_unique<TGUIProgressMonitor>()) {
    FMonitor->Setup(QStringLiteral("records"));
}

TProgressConvertOutputer::~TProgressConvertOutputer() = default;

void TProgressConvertOutputer::Start() {
    if (OnStart)
        OnStart();
    FMonitor->Reset();
}

void TProgressConvertOutputer::Output(const QString& line) {
    if (OnMessageLine)
        OnMessageLine(line);
    TConvertOutputer::Output(line);
}

void TProgressConvertOutputer::StatusError(TConvertStatus& status) {
    Output(status.LastError);
}

qint32 TProgressConvertOutputer::StepForTotal(qint32 total) {
    if (total < 100)
        return 1;
    if (total < 1000)
        return 10;
    if (total < 10000)
        return 100;
    const qint32 step = total / 100 + (total % 100 != 0 ? 1 : 0);
    return step > 1000 ? 1000 : step;
}

void TProgressConvertOutputer::StatusBegin(TConvertStatus& status) {
    FMonitor->StartTick = TTickClock::Now();
    FMonitor->SetTotal(status.TotalRows);
    FMonitor->Step = StepForTotal(status.TotalRows);
    FMonitor->Progress(0);
}

void TProgressConvertOutputer::StatusProgress(TConvertStatus& status) {
    FMonitor->Progress(status.ConvertedRows);
}

QString TProgressConvertOutputer::SummaryLine(const TConvertStatus& status, const QString& unitWord) {
    QString line = QString::number(status.ConvertedRows) + QLatin1Char(' ') + unitWord +
                   QStringLiteral(",    Elapsed: ") + UTimeText::FormatElapsed(status.RunTicks(), true);
    if (status.HasDescriptions())
        line += QStringLiteral(".    ") + status.SourceDescription + QStringLiteral(",    ") +
                status.DestDescription;
    line += QStringLiteral(".    ");
    if (status.ErrorCount > 0)
        line += QString::number(status.ErrorCount) + QStringLiteral(" rows can not convert.");
    return line;
}

QString TProgressConvertOutputer::NoticeText(const TConvertStatus& status) {
    QString text;
    if (!status.LastError.isEmpty())
        text = QStringLiteral("Error, please see log.    ");
    if (!status.Message.isEmpty())
        text += status.Message;
    return text;
}

void TProgressConvertOutputer::StatusEnd(TConvertStatus& status) {
    FMonitor->SetTotal(status.TotalRows);
    FMonitor->Finish(status.ConvertedRows);
    const QString line = SummaryLine(status, FMonitor->UnitWord);
    FMonitor->SetStatusText(line);
    Output(line);
    // An item without errors keeps the notice of an earlier item of the run in view.
    const QString notice = NoticeText(status);
    if (!notice.isEmpty())
        FMonitor->ShowMessage(notice);
}

void TProgressConvertOutputer::ItemsInProgress(const QStringList& sources) {
    FMonitor->SetStatusText(sources.isEmpty() ? QString()
                                              : QStringLiteral("Copying at once: ") + sources.join(QStringLiteral(", ")));
}
