#include "twebticker.h"

#include <cmath>

bool TWebTicker::Start(std::uint32_t intervalMs) {
    running_ = intervalMs > 0;
    interval_ = intervalMs;
    due_ = nowMs_() + interval_;
    if (changed_) changed_();
    return running_;
}

void TWebTicker::Stop() {
    running_ = false;
    if (changed_) changed_();
}

double TWebTicker::Pump() {
    if (!running_) return NoTick;
    const double now = nowMs_();
    if (now < due_ - EarlyMs) return due_;
    // The cadence goes on from the tick that was due. A next tick already due
    // by no more than CatchUpMs comes at the next wake; periods missed by more
    // are dropped and the next tick comes when the next period of the same
    // cadence ends, as a kernel's periodic timer does.
    due_ += interval_;
    if (now - due_ > CatchUpMs) due_ += interval_ * (std::floor((now - due_) / interval_) + 1);
    ++ticks_;
    if (OnTick) OnTick();  // may stop or restart the ticks
    return NextDue();
}
