#include "tcontrols.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

void TBitBtn::SetGlyph(const QImage& strip, int numGlyphs) {
    numGlyphs_ = std::max(1, numGlyphs);
    strip_ = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = strip_.pixel(0, strip_.height() - 1);
    for (int y = 0; y < strip_.height(); ++y)
        for (int x = 0; x < strip_.width(); ++x)
            if (strip_.pixel(x, y) == transparent) strip_.setPixel(x, y, qRgba(0, 0, 0, 0));
    update();
}

int TBitBtn::GlyphIndex() const {
    if (!isEnabled()) return numGlyphs_ > 1 ? 1 : 0;
    if (isDown()) return numGlyphs_ > 2 ? 2 : 0;
    return 0;
}

QImage TBitBtn::GlyphImage(int index) const {
    const int w = strip_.width() / numGlyphs_;
    return strip_.copy(index * w, 0, w, strip_.height());
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    if (strip_.isNull()) return;
    const QImage glyph = GlyphImage(GlyphIndex());
    QPoint at((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
    if (isDown()) at += QPoint(1, 1);  // the pressed face shifts its content
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(at, glyph);
}

// Enter presses the button only without Shift, Ctrl or Alt (the keypad's Enter
// counts as Enter). QPushButton takes Return with any modifier; here any other
// combination goes on to the window, which ignores it as well.
void TBitBtn::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (isDefault() || autoDefault())) {
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            click();
        else
            event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int boxHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    QStyleOptionButton indicator = option;
    indicator.rect = QRect(width() - box - 1, (height() - boxHeight) / 2, box, boxHeight);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    QStyleOptionButton label = option;
    label.rect = QRect(0, 0, width() - box - 4, height());
    painter.drawItemText(label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.fontMetrics().boundingRect(label.rect, Qt::AlignLeft | Qt::AlignVCenter, text()).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
