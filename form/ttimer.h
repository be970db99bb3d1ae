// The step timer, as the run control relies on it: an unsigned 32-bit
// interval in ms (1000 until set), ticks only while enabled with a non-zero
// interval and a handler; setting either property to a new value restarts
// the period, setting the same value does nothing; a refused timer raises
// EOutOfResources. The ticks themselves come from a TTickScheduler.
#pragma once

#include <cstdint>
#include <functional>

#include "controls.h"
#include "errors.h"
#include "extended.h"
#include "texts.h"

// The system refused a timer.
class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception(texts::NoTimer) {}
};

// The timer interval for a time step: dt × 1000 in extended, truncated toward
// zero to a signed 64-bit integer (0 outside that range), low 32 bits.
// Raises EOverflow when the product overflows.
std::uint32_t IntervalFromDt(Extended dt);

class TTimer : public TControl {
public:
    explicit TTimer(TTickScheduler& scheduler) : scheduler_(scheduler) {}
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);

    // The tick handler; a timer without one does not run.
    std::function<void()> OnTimer;

    // Whether ticks are scheduled now.
    bool Running() const { return running_; }

    // A tick of the scheduler: runs OnTimer while the timer runs.
    void Tick();

private:
    void Restart();

    TTickScheduler& scheduler_;
    bool enabled_ = false;
    std::uint32_t interval_ = 1000;
    bool running_ = false;
};
