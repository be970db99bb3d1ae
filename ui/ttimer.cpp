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
    timer_.setSingleShot(true);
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

// QTimer takes an int: an interval beyond INT_MAX ms is waited for in parts.
void TTimer::Arm() {
    const qint64 remaining = std::max<qint64>(0, qint64(interval_) - period_.elapsed());
    timer_.start(static_cast<int>(std::min<qint64>(remaining, INT_MAX)));
}

void TTimer::Fire() {
    if (period_.elapsed() < qint64(interval_)) {
        Arm();
        return;
    }
    // The next period starts now, so a slow handler does not make ticks queue up.
    period_.start();
    Arm();
    if (TickFilter() && TickFilter()()) return;
    if (OnTimer) OnTimer();
}
