#include "tframefit.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <algorithm>
#include <cmath>

TFrameFit::TFrameFit(QWidget& window) : window_(window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TFrameFit::~TFrameFit() { QCoreApplication::instance()->removeNativeEventFilter(this); }

void TFrameFit::Shown() {
    FitOuterSize();
    StayOnScreen();
}

// With a scale factor or on a small screen the layout's place may reach past
// the screen's free area: the window then moves just enough to be whole there.
// Done at the first show and once the frame is known, from the layout's place,
// so that a move the user makes later stands.
void TFrameFit::StayOnScreen() {
    const QScreen* screen = window_.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The size as it is; at a fractional scale factor the frame's size in
    // the window's pixels may be rounded down by one, so one more is counted.
    const qreal ratio = window_.devicePixelRatioF();
    const QRect frame = FrameGeometry();
    const QSize size = frame.size() + (ratio != std::floor(ratio) ? QSize(1, 1) : QSize());
    const TBounds& layout = Unit1Layout().Bounds;
    const TBounds placed = KeepOnScreen({layout.Left, layout.Top, size.width(), size.height()},
                                        {area.x(), area.y(), area.width(), area.height()});
    // Moved by how far the frame stands from its place: what move() takes to
    // be the window's position differs between platforms and before framing.
    const QPoint by = QPoint(placed.Left, placed.Top) - frame.topLeft();
    if (!by.isNull()) window_.move(window_.pos() + by);
}

// A window manager frames the window some time after the first show: it
// announces the frame on the window (_NET_FRAME_EXTENTS, an X property) and
// moves the client area inside it. Either is looked at once the events that
// come with it have been handled. Without a window manager neither comes and
// the frame stays 0.
void TFrameFit::Moved() { QueueFit(); }

bool TFrameFit::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || outerSizeFitted_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == window_.winId())
        QueueFit();
    return false;
}

// Qt may learn the frame a moment after the event that announced it: after
// such an event the frame is looked for a few times more, briefly.
void TFrameFit::QueueFit() {
    if (outerSizeFitted_ || fitQueued_) return;
    fitQueued_ = true;
    fitLooks_ = 0;
    LookForFrame(0);
}

void TFrameFit::LookForFrame(int afterMs) {
    QTimer::singleShot(afterMs, this, [this] {
        FitOuterSize();
        if (!outerSizeFitted_ && ++fitLooks_ < FrameLooks) return LookForFrame(FrameLookMs);
        fitQueued_ = false;
    });
}

// Once the frame is known it is taken off the layout's outer size, once,
// keeping the client area that the controls need; without a frame the client area
// is the whole window.
void TFrameFit::FitOuterSize() {
    if (outerSizeFitted_ || !window_.isVisible()) return;
    const QSize frame = FrameGeometry().size() - window_.geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    outerSizeFitted_ = true;
    const TLayout& layout = Unit1Layout();
    window_.resize(std::max(layout.ClientMinWidth(), layout.Bounds.Width - frame.width()),
                   std::max(layout.ClientMinHeight(), layout.Bounds.Height - frame.height()));
    StayOnScreen();
}

// The widget's own idea of the frame (frameGeometry()) is only brought up to
// date when the window moves, and a window manager that frames the window
// without moving it leaves it at 0.
QRect TFrameFit::FrameGeometry() const {
    const QWindow* window = window_.windowHandle();
    return window ? window->frameGeometry() : window_.frameGeometry();
}
