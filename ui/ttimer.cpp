#include "ttimer.h"

#include <algorithm>
#include <climits>

#include "errors.h"

namespace {
std::function<bool()>& TickFilter() {
    static std::function<bool()> skip;
    return skip;
}
}  // namespace

void TTimer::SetTickFilter(std::function<bool()> skip) { TickFilter() = std::move(skip); }

TTimer::TTimer(QObject* owner) : QObject(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Fire);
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
    timer_.stop();
    if (!enabled_ || interval_ == 0 || !OnTimer) return;
    period_.start();
    Arm();
    if (!timer_.isActive()) throw EOutOfResources();
}

// QTimer takes an int: an interval beyond INT_MAX ms (about 24.8 days) is
// waited for in parts, the rest of the period one part at a time.
void TTimer::Arm() {
    if (interval_ <= INT_MAX) {
        timer_.setSingleShot(false);  // Qt keeps the cadence and never queues ticks
        timer_.start(static_cast<int>(interval_));
        return;
    }
    const qint64 remaining = std::max<qint64>(0, qint64(interval_) - period_.elapsed());
    timer_.setSingleShot(true);
    timer_.start(static_cast<int>(std::min<qint64>(remaining, INT_MAX)));
}

void TTimer::Fire() {
    if (interval_ > INT_MAX) {
        if (period_.elapsed() < qint64(interval_)) {
            Arm();
            return;
        }
        period_.start();
        Arm();
    }
    if (TickFilter() && TickFilter()()) return;
    if (OnTimer) OnTimer();
}
