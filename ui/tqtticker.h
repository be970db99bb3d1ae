// The ticks behind the step timer on Qt: a periodic timer of the kernel's
// (timerfd) watched by the event loop. The kernel keeps the cadence to the
// nanosecond; the event loop's own timers wake on whole milliseconds, which at
// a 1-ms interval lost a fifth of the ticks. A late tick is not made up: the
// expirations that came meanwhile count as one.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>

#include "controls.h"

class TQtTicker : public QObject, public TTickScheduler {
    Q_OBJECT
public:
    explicit TQtTicker(QObject* owner);
    ~TQtTicker() override;

    bool Start(std::uint32_t intervalMs) override;
    void Stop() override;

    // Called at every tick.
    std::function<void()> OnTick;

private:
    void Fire();
    bool Arm(std::uint32_t intervalMs);

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool running_ = false;
    bool ticking_ = false;  // within OnTick: a tick does not come again inside it (a report's loop)
};
