/*
 * Paints a glyph button and a check box by hand on top of the state Qt's button classes keep.
 * SetGlyph cuts the strip into images once; each paint then asks GlyphIndex which image fits the
 * enabled and pressed state and centres it on a face drawn by the style. The check box lays out
 * caption and box itself, measuring from the right edge.
 */
#include "tcontrols.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "timage.h"  // PictureImage

// ShowRunning depends on this: Qt ignores setChecked on a button that is not checkable.
TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

void TBitBtn::SetGlyph(const TPicture& strip, int numGlyphs) {
    glyphs_.clear();
    // A count of 0 or less still yields one image, so glyphs_ is not empty after this call.
    for (int i = 0; i < std::max(1, numGlyphs); ++i) glyphs_.push_back(PictureImage(ButtonGlyph(strip, numGlyphs, i)));
    update();
}

int TBitBtn::GlyphIndex() const {
    return ButtonGlyphIndex(isEnabled(), isDown(), static_cast<int>(glyphs_.size()));
}

// An index outside the strip gives a null image, which has size 0 and draws nothing.
QImage TBitBtn::GlyphImage(int index) const {
    return index >= 0 && index < static_cast<int>(glyphs_.size()) ? glyphs_[static_cast<std::size_t>(index)] : QImage();
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_On;  // checked only for assistive technology
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    if (glyphs_.empty()) return;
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
    // With a width of 100 and a 13-pixel box, the box covers columns 86 to 98 and the caption 0 to
    // 82, which leaves three columns between them.
    indicator.rect = QRect(width() - box - 1, (height() - boxHeight) / 2, box, boxHeight);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    QStyleOptionButton label = option;
    label.rect = QRect(0, 0, width() - box - 4, height());
    painter.drawItemText(label.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus frame follows the caption's text rather than the whole control, one pixel
        // wider on either side.
        focus.rect = painter.fontMetrics().boundingRect(label.rect, Qt::AlignLeft | Qt::AlignVCenter, text()).adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
