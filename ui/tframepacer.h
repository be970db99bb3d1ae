// Coalesces repaints of a widget to at most one a frame. A step can come every
// millisecond; repainting the sheet and the field for each one would cost more
// than the step and hold the timer back, while the screen shows ~60 a second
// and a person reads changing numbers far more slowly still.
#pragma once

#include <QTimer>
#include <QWidget>

class TFramePacer {
public:
    static constexpr int FrameMs = 16;       // pictures: one screen frame

    explicit TFramePacer(QWidget* target, int frameMs = FrameMs) : target_(target), frameMs_(frameMs) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, target, [this] { target_->update(); });
    }

    // The widget is repainted within one frame; requests meanwhile add nothing.
    void Request() {
        if (!timer_.isActive()) timer_.start(frameMs_);
    }

private:
    QWidget* target_;
    int frameMs_;
    QTimer timer_;
};
