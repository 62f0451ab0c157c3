#include "engine/UTickClock.h"

#include <QElapsedTimer>

namespace {
TTickClock::TSource& CurrentSource() {
    static TTickClock::TSource source;
    return source;
}

quint32 SystemTicks() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(quint64(timer.elapsed()));
}
} // namespace

quint32 TTickClock::Now() {
    return CurrentSource() ? CurrentSource()() : SystemTicks();
}

void TTickClock::SetSource(TSource source) {
    CurrentSource() = std::move(source);
}

const TTickClock::TSource& TTickClock::Source() {
    return CurrentSource();
}

TTickClockScope::TTickClockScope(TTickClock::TSource source) : FPrevious(TTickClock::Source()) {
    TTickClock::SetSource(std::move(source));
}

TTickClockScope::~TTickClockScope() {
    TTickClock::SetSource(std::move(FPrevious));
}
