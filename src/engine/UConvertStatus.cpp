#include "engine/UConvertStatus.h"

#include "engine/UTickClock.h"

void TConvertStatus::Begin() {
    ConvertedRows = 0;
    ErrorCount = 0;
    UnchangedRows = 0;
    ReadRows = 0;
    WrittenRows = 0;
    RefusedRows = 0;
    SkippedRows = 0;
    Failed = false;
    Ended = false;
    Message.clear();
    LastError.clear();
    StartTick = TTickClock::Now();
    Fire(OnBegin);
}

void TConvertStatus::End() {
    EndTick = TTickClock::Now();
    Ended = true;
    Fire(OnEnd);
}

void TConvertStatus::AdjustTotal() {
    if (TotalRows != ConvertedRows && ErrorCount == 0 && UnchangedRows == 0)
        TotalRows = ConvertedRows;
}

void TConvertStatus::DoError() {
    Fire(OnError);
}

void TConvertStatus::DoMessage() {
    Fire(OnMessage);
}

void TConvertStatus::DoProgress() {
    Fire(OnProgress);
}

QString TConvertStatus::BalanceLine() const {
    const QString parts = QStringLiteral("written %1 + refused %2 + unmatched %3 + skipped %4")
                              .arg(WrittenRows)
                              .arg(RefusedRows)
                              .arg(UnchangedRows)
                              .arg(SkippedRows);
    const QString read = QStringLiteral("Rows read: ") + QString::number(ReadRows);
    const qint32 missing = UnaccountedRows();
    if (Failed)
        return read + QStringLiteral("; ") + parts +
               (missing != 0 ? QStringLiteral("; %1 rows were not written: the item failed.").arg(missing)
                             : QStringLiteral("."));
    if (missing == 0)
        return read + QStringLiteral(" = ") + parts + QLatin1Char('.');
    return read + QStringLiteral(" <> ") + parts + QStringLiteral(": %1 rows are not accounted for.").arg(missing);
}

quint32 TConvertStatus::ElapsedTicks() const {
    return TTickClock::ElapsedSince(StartTick);
}

void TConvertStatus::Fire(const TEvent& event) {
    if (event)
        event(*this);
}
