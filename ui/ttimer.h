// The step timer with the semantics the run control relies on: a 32-bit
// unsigned interval in ms (default 1000), no tick at interval 0, setting the
// same value does nothing, a new value restarts the period.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);

    // The tick handler; a timer without one does not run.
    std::function<void()> OnTimer;

    // Whether a tick is scheduled now (enabled, interval not 0, handler set).
    bool Running() const { return timer_.isActive(); }

    // Ticks that fall due while this returns true are skipped.
    static void SetTickFilter(std::function<bool()> skip);

private:
    void Restart();
    void Arm();
    void Fire();

    QTimer timer_;
    QElapsedTimer period_;  // since the period began
    bool enabled_ = false;
    std::uint32_t interval_ = 1000;
};
