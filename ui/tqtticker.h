// The ticks behind the step timer on Qt: a QTimer with Qt's periodic cadence
// (late ticks are not made up), and intervals beyond what QTimer takes (an
// int of ms) waited for in parts.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "controls.h"

class TQtTicker : public QObject, public TTickScheduler {
    Q_OBJECT
public:
    explicit TQtTicker(QObject* owner);

    bool Start(std::uint32_t intervalMs) override;
    void Stop() override;

    // Called at every tick.
    std::function<void()> OnTick;

private:
    void Arm();
    void Fire();

    QTimer timer_;
    QElapsedTimer period_;  // since the period began
    std::uint32_t interval_ = 0;
};
