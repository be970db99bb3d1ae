// The ticks behind the step timer in a browser. The page wakes this up (Pump)
// near the time a tick is due; the cadence is kept here: ticks come every
// interval from the start, and a tick that is late still comes. Ticks missed
// by at most CatchUpMs (the browser drew a frame, collected garbage) are made
// up, each in a wake of its own, the page waking again at once; after a longer
// stall (a background tab, a slow machine) the ticks that were missed are
// dropped, so at most one is pending, as with a toolkit timer.
// A page's timeouts count whole milliseconds from when they are set, and
// Firefox's clock too: a wait aimed at a tick's own time wakes a fraction of
// a millisecond after it, and those fractions add up until, at a 1-ms
// interval, a tick is lost (one in four, measured). So a tick is made from
// EarlyMs before its time on: the page aims its wait there, every wake makes
// a tick, and the n-th tick still belongs to the n-th period.
// Intervals are the step timer's unsigned 32-bit ms, up to 2^32 − 1.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "controls.h"

class TWebTicker : public TTickScheduler {
public:
    // `nowMs` is the page's clock (performance.now(), ms); `changed` tells the
    // page that the next due time has moved.
    TWebTicker(std::function<double()> nowMs, std::function<void()> changed)
        : nowMs_(std::move(nowMs)), changed_(std::move(changed)) {}

    bool Start(std::uint32_t intervalMs) override;
    void Stop() override;

    // Runs the tick that is due (or less than EarlyMs from it), if one is;
    // returns when the next one is due (page clock, ms), or NoTick when none
    // is scheduled.
    double Pump();
    double NextDue() const { return running_ ? due_ : NoTick; }
    // From when the next tick can be made: where the page aims its wait.
    double NextWake() const { return running_ ? due_ - EarlyMs : NoTick; }
    static constexpr double NoTick = std::numeric_limits<double>::infinity();
    // How long before its time a tick may be made (ms).
    static constexpr double EarlyMs = 1;
    // How late a tick may be and still be made up (ms): a few frames at 60 Hz,
    // a pause too short to be seen.
    static constexpr double CatchUpMs = 50;

    // Called at every tick.
    std::function<void()> OnTick;
    // Ticks made since the page was opened.
    std::uint64_t TickCount() const { return ticks_; }

private:
    std::function<double()> nowMs_;
    std::function<void()> changed_;
    bool running_ = false;
    double interval_ = 0;  // ms
    double due_ = 0;       // ms, page clock
    std::uint64_t ticks_ = 0;
};
