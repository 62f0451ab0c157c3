#pragma once

#include <QtGlobal>
#include <functional>

// The millisecond tick count that run times are measured with. It wraps around after about 49
// days like the system's tick count, so elapsed times are computed as unsigned differences.
// Tests replace the source with `TTickClockScope` to get fixed times.
class TTickClock {
public:
    using TSource = std::function<quint32()>;

    static quint32 Now();
    // Milliseconds from `start` to now, correct across one wrap-around.
    static quint32 ElapsedSince(quint32 start) { return Now() - start; }

    static void SetSource(TSource source);
    static const TSource& Source();
};

// Replaces the tick source while the scope lives.
class TTickClockScope {
public:
    explicit TTickClockScope(TTickClock::TSource source);
    ~TTickClockScope();
    TTickClockScope(const TTickClockScope&) = delete;
    TTickClockScope& operator=(const TTickClockScope&) = delete;

private:
    TTickClock::TSource FPrevious;
};
