#include "engine/UConvertStatus.h"

#include "engine/UTickClock.h"

void TConvertStatus::Begin() {
    ConvertedRows = 0;
    ErrorCount = 0;
    UnchangedRows = 0;
    Message.clear();
    LastError.clear();
    StartTick = TTickClock::Now();
    Fire(OnBegin);
}

void TConvertStatus::End() {
    EndTick = TTickClock::Now();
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

quint32 TConvertStatus::ElapsedTicks() const {
    return TTickClock::ElapsedSince(StartTick);
}

void TConvertStatus::Fire(const TEvent& event) {
    if (event)
        event(*this);
}
