#include "tqtticker.h"

#include <algorithm>
#include <climits>

TQtTicker::TQtTicker(QObject* owner) : QObject(owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TQtTicker::Fire);
}

bool TQtTicker::Start(std::uint32_t intervalMs) {
    timer_.stop();
    interval_ = intervalMs;
    period_.start();
    Arm();
    return timer_.isActive();
}

void TQtTicker::Stop() { timer_.stop(); }

// QTimer takes an int: an interval beyond INT_MAX ms (about 24.8 days) is
// waited for in parts, the rest of the period one part at a time.
void TQtTicker::Arm() {
    if (interval_ <= INT_MAX) {
        timer_.setSingleShot(false);  // Qt keeps the cadence and never queues ticks
        timer_.start(static_cast<int>(interval_));
        return;
    }
    const qint64 remaining = std::max<qint64>(0, qint64(interval_) - period_.elapsed());
    timer_.setSingleShot(true);
    timer_.start(static_cast<int>(std::min<qint64>(remaining, INT_MAX)));
}

void TQtTicker::Fire() {
    if (interval_ > INT_MAX) {
        if (period_.elapsed() < qint64(interval_)) {
            Arm();
            return;
        }
        period_.start();
        Arm();
    }
    if (OnTick) OnTick();
}
