/*
 * Keeps a picture for each control and turns key, mouse and drag events into calls of the window's
 * handlers. Changes to the picture go through the pacer, so several within a frame cost one
 * repaint; the drop marker is held apart and painted over the picture without altering it. A drag
 * begins from a remembered press, carries the process id and the control's object name, and is
 * turned back into a source pointer by the control it reaches, which asks OnDragOver first and
 * calls OnDragDrop only after a yes.
 */
#include "timage.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <utility>

#include "layout.h"
#include "look.h"
#include "pictures.h"

QImage PictureImage(const std::string& name) { return PictureImage(WindowPicture(name)); }

QImage PictureImage(const TPicture& picture) {
    QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) image.setPixel(x, y, picture.Pixel(x, y));
    return image;
}

const QString TImage::DragMimeType = QStringLiteral("application/x-torvik-particle");

TImage::TImage(QWidget* parent) : QWidget(parent), pacer_(this) {}

void TImage::SetPicture(const QImage& picture) {
    // The pixels are shared with the caller's image until CopyImage paints on them; QImage then
    // makes its own copy, so the caller's stays as it was.
    picture_ = picture;
    pacer_.Request();
}

void TImage::ClearPicture() {
    picture_.reset();
    pacer_.Request();
}

void TImage::CopyImage(int x, int y, const QImage& image) {
    if (!picture_) {
        // The surface takes the control's size at this moment; a later resize does not make
        // CopyImage enlarge it.
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_->fill(QColor::fromRgba(FieldColor));
    }
    QPainter painter(&*picture_);
    // Source mode replaces the pixels underneath instead of blending with them, so nothing of an
    // earlier drawing shows through an image that has alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, image);
    painter.end();
    pacer_.Request();
}

namespace {

// A particle's picture, converted once: a tick draws up to eight.
const QImage& IconImage(TIcon icon) {
    // RGB32 has no alpha, so an icon covers its whole rectangle, and it matches the surface
    // CopyImage creates, which spares a conversion at each draw.
    static const QImage positron = PictureImage(IconPicture(TIcon::Positron)).convertToFormat(QImage::Format_RGB32);
    static const QImage electron = PictureImage(IconPicture(TIcon::Electron)).convertToFormat(QImage::Format_RGB32);
    return icon == TIcon::Positron ? positron : electron;
}

}  // namespace

void TImage::DrawIcon(int x, int y, TIcon icon) { CopyImage(x, y, IconImage(icon)); }

void TImage::ShowDropMarker(const TDropMarker& marker) {
    // Repeating the same marker costs no repaint.
    if (marker == marker_) return;
    marker_ = marker;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Whole pixels on a high-density screen: nearest neighbour, never blurred.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (picture_) painter.drawImage(0, 0, *picture_);  // without one the window's colour shows through
    if (marker_.Visible) {
        // The particle to be dropped, faint, in a dotted frame: where it lands.
        painter.setOpacity(DropMarkerOpacity);
        painter.drawImage(marker_.X, marker_.Y, IconImage(marker_.Icon));
        painter.setOpacity(1);
        painter.setPen(QPen(QColor::fromRgba(DropMarkerColor), 1,
                            DropMarkerLine == TLineStyle::Dotted ? Qt::DotLine : Qt::SolidLine));
        // A one-pixel outline reaches one pixel beyond the given width and height: for a marker at
        // (20, 30) it runs from 19 to 36 across and 29 to 46 down, just outside a 16-pixel square.
        painter.drawRect(marker_.X - 1, marker_.Y - 1, 17, 17);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TImage::keyPressEvent(QKeyEvent* event) {
    static const std::pair<int, TPlacementKey> keys[] = {
        {Qt::Key_Return, TPlacementKey::Enter}, {Qt::Key_Enter, TPlacementKey::Enter},
        {Qt::Key_Space, TPlacementKey::Space},  {Qt::Key_Escape, TPlacementKey::Escape},
        {Qt::Key_Left, TPlacementKey::Left},    {Qt::Key_Right, TPlacementKey::Right},
        {Qt::Key_Up, TPlacementKey::Up},        {Qt::Key_Down, TPlacementKey::Down}};
    // Shift does not prevent a match because the handler receives it as a flag; Ctrl, Alt or Meta
    // leaves the key to QWidget.
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (OnPlacementKey && mods == Qt::NoModifier)
        for (const auto& [qtKey, key] : keys)
            if (event->key() == qtKey) {
                // A key the handler did not use goes on to QWidget like any other.
                if (OnPlacementKey(this, key, event->modifiers() & Qt::ShiftModifier)) return event->accept();
                break;
            }
    QWidget::keyPressEvent(event);
}

void TImage::focusOutEvent(QFocusEvent* event) {
    if (OnFocusLost) OnFocusLost(this);
    QWidget::focusOutEvent(event);
}

// Process 4711 and a control named Image1 give "4711 Image1". DragSource splits this at the space,
// so an object name must not contain one. The caller owns the result until QDrag takes it over.
QMimeData* TImage::DragData() const {
    auto* data = new QMimeData;
    data->setData(DragMimeType,
                  QStringLiteral("%1 %2").arg(QApplication::applicationPid()).arg(objectName()).toUtf8());
    return data;
}

TImage* TImage::DragSource(const QMimeData* data) const {
    if (!data || !data->hasFormat(DragMimeType)) return nullptr;
    const QStringList parts = QString::fromUtf8(data->data(DragMimeType)).split(QLatin1Char(' '));
    // A second running copy of the program uses the same MIME type and control names; only the
    // process id tells its drags apart.
    if (parts.size() != 2 || parts[0] != QString::number(QApplication::applicationPid())) return nullptr;
    if (!Unit1Layout().DragSource(parts[1].toStdString())) return nullptr;
    return window()->findChild<TImage*>(parts[1]);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    if (DragMode == TDragMode::dmAutomatic && event->button() == Qt::LeftButton) {
        // The press is only remembered here; accepting it makes Qt send the following moves and
        // the release to this control.
        pressPos_ = event->position().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (!pressPos_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    // The distance is horizontal plus vertical travel: with a threshold of 10, a move by (4, 5) is
    // still a click and one by (6, 5) starts the drag.
    if ((event->position().toPoint() - *pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    // Forgotten before exec, which handles events until the drag ends, so that a later move cannot
    // start a second drag from the same press.
    pressPos_.reset();
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData());
    drag->exec(Qt::CopyAction);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    pressPos_.reset();
    QWidget::mouseReleaseEvent(event);
}

bool TImage::AskDragOver(TImage* source, QPoint pos, TDragState state) {
    // Without a handler the answer stays yes; dragEnterEvent rules that case out by taking no
    // source.
    bool accept = true;
    if (OnDragOver) OnDragOver(source, pos.x(), pos.y(), state, accept);
    return accept;
}

// Only a drag of one of this window's controls reaches the handlers; anything
// dragged in from another program is not accepted.
void TImage::dragEnterEvent(QDragEnterEvent* event) {
    // The source is kept for the moves and the leave, since a leave event carries no data to find
    // it from.
    dragSource_ = OnDragOver ? DragSource(event->mimeData()) : nullptr;
    if (!dragSource_) return event->ignore();
    if (AskDragOver(dragSource_, event->position().toPoint(), TDragState::dsDragEnter))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TImage::dragMoveEvent(QDragMoveEvent* event) {
    if (!dragSource_) return event->ignore();
    if (AskDragOver(dragSource_, event->position().toPoint(), TDragState::dsDragMove))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TImage::dragLeaveEvent(QDragLeaveEvent*) {
    // A leave event has no position either, so the cursor's is used, which may lie outside the
    // control. The answer is not needed.
    if (dragSource_) AskDragOver(dragSource_, mapFromGlobal(QCursor::pos()), TDragState::dsDragLeave);
    dragSource_ = nullptr;
}

void TImage::dropEvent(QDropEvent* event) {
    TImage* source = DragSource(event->mimeData());
    // Qt sends no leave event after a drop, so the drag is forgotten here, before any of the
    // returns below.
    dragSource_ = nullptr;
    if (!source) return event->ignore();
    const QPoint pos = event->position().toPoint();
    // Asked once more at the release; the drop follows only if accepted.
    if (!AskDragOver(source, pos, TDragState::dsDragMove)) return event->ignore();
    event->acceptProposedAction();
    if (OnDragDrop) OnDragDrop(source, pos.x(), pos.y());
}
