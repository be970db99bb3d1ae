// Coalesces repaints of a widget to at most one a frame. A step can come every
// millisecond; repainting the sheet and the field for each one would cost more
// than the step and hold the timer back, while the screen shows ~60 a second.
#pragma once

#include <QTimer>
#include <QWidget>

class TFramePacer {
public:
    static constexpr int FrameMs = 16;

    explicit TFramePacer(QWidget* target) : target_(target) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, target, [this] { target_->update(); });
    }

    // The widget is repainted within one frame; requests meanwhile add nothing.
    void Request() {
        if (!timer_.isActive()) timer_.start(FrameMs);
    }

private:
    QWidget* target_;
    QTimer timer_;
};
