/*
 * Stops the scheduler and, if conditions allow, starts it afresh whenever a property changes.
 */
#include "ttimer.h"

#include "errors.h"

TTimer::~TTimer() {
    if (running_) scheduler_.Stop();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(std::uint32_t interval) {
    if (interval == interval_) return;
    interval_ = interval;
    Restart();
}

void TTimer::Restart() {
    if (running_) scheduler_.Stop();
    // Cleared before Start, so a refusal that throws leaves the timer stopped, though the new
    // property value stays.
    running_ = false;
    if (!enabled_ || interval_ == 0 || !OnTimer) return;
    if (!scheduler_.Start(interval_)) throw EOutOfResources();
    running_ = true;
}

void TTimer::Tick() {
    if (running_ && OnTimer) OnTimer();
}

std::uint32_t IntervalFromDt(Extended dt) {
    const Extended product = xf::Mul(dt, 1000);
    const std::int64_t truncated = xf::TruncToInt64(product).value_or(0);  // toward zero
    // A negative product wraps: dt = -1 gives -1000, hence 4294966296; dt = 0.0005 gives 0, which
    // Restart never schedules.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncated));
}
