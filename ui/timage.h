// An image control: shows its picture unscaled at its top-left corner, or
// nothing (the window colour) when it has none. Drag source or drop target.
#pragma once

#include <QImage>
#include <QMimeData>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "controls.h"
#include "pictures.h"
#include "tframepacer.h"
#include "unit1.h"  // TPlacementKey

enum class TDragMode { dmManual, dmAutomatic };

// A picture of the window (WindowPicture) as a Qt image, ARGB32.
QImage PictureImage(const std::string& name);
QImage PictureImage(const TPicture& picture);

class TImage : public QWidget, public TImageControl {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    // The picture, or none.
    bool HasPicture() const { return picture_.has_value(); }
    const QImage& Picture() const { return *picture_; }
    void SetPicture(const QImage& picture);
    void ClearPicture();

    // The drawing surface: with no picture, a white one of the control's size
    // is made first. Copies `image` opaque and unscaled at (x, y), clipped.
    void CopyImage(int x, int y, const QImage& image);

    TDragMode DragMode = TDragMode::dmManual;

    // Drop target: called with the source control and the pointer in this
    // control's pixels. OnDragOver starts with accept = true. Both are the
    // window's guarded entry points, which let nothing escape.
    std::function<void(TImage* source, int x, int y, TDragState state, bool& accept)> OnDragOver;
    std::function<void(TImage* source, int x, int y)> OnDragDrop;
    // A drag source with the focus: a key that carries its particle from the
    // keyboard (true when it was used), and the focus leaving it.
    std::function<bool(TImage* icon, TPlacementKey key, bool shift)> OnPlacementKey;
    std::function<void(TImage* icon)> OnFocusLost;

    // TField
    void Clear() override { ClearPicture(); }
    void DrawIcon(int x, int y, TIcon icon) override;
    void ShowDropMarker(const TDropMarker& marker) override;
    const TDropMarker& DropMarker() const { return marker_; }

    // The one MIME type of the program's drags, and what it carries: which
    // control of which process the drag came from.
    static const QString DragMimeType;
    QMimeData* DragData() const;
    // The control a drag came from, when it came from this process's window.
    TImage* DragSource(const QMimeData* data) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool AskDragOver(TImage* source, QPoint pos, TDragState state);

    std::optional<QImage> picture_;
    TFramePacer pacer_;
    std::optional<QPoint> pressPos_;
    TImage* dragSource_ = nullptr;  // of the drag over this control
    TDropMarker marker_;
};
