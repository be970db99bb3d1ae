// The main window and the frame a window manager puts round it. The layout
// gives the window's outer size, frame and title bar included, and its place;
// Qt sizes and places the client area. Once the frame is known it is taken off
// the size, once, and the window is kept whole on the screen's free area. The
// one part of the program that reads the X window system's own events.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>

#include "layout.h"

class QWidget;

class TFrameFit final : public QObject, public QAbstractNativeEventFilter {
public:
    // Fits `window`, whose outer size and place are the layout's
    // (Unit1Layout), watching the application's native events for its frame
    // while it lives.
    explicit TFrameFit(QWidget& window);
    ~TFrameFit() override;
    TFrameFit(const TFrameFit&) = delete;
    TFrameFit& operator=(const TFrameFit&) = delete;

    // The window's events that may bring the frame: its show and its moves.
    void Shown();
    void Moved();
    // The frame as the window system knows it now.
    QRect FrameGeometry() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void StayOnScreen();
    void QueueFit();
    void LookForFrame(int afterMs);
    void FitOuterSize();

    static constexpr int FrameLooks = 10;  // after an event of the window manager
    static constexpr int FrameLookMs = 30;
    QWidget& window_;
    int fitLooks_ = 0;
    bool outerSizeFitted_ = false;  // the frame has been taken off once
    bool fitQueued_ = false;        // a look at the frame is on its way
};
