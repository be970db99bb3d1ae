// The button with a glyph strip and the check box with its caption on the left.
#pragma once

#include <QCheckBox>
#include <QImage>
#include <QPushButton>

// A push button that shows one 16×16 glyph of a strip of NumGlyphs: glyph 0
// normally, 1 when disabled, 2 while held down. The colour of the strip's
// bottom-left pixel is transparent. The window's default button when Default.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent);
    void SetGlyph(const QImage& strip, int numGlyphs);
    // The glyph the button shows in its present state.
    int GlyphIndex() const;
    QImage GlyphImage(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage strip_;
    int numGlyphs_ = 1;
};

// A check box whose caption stands on the left and whose box on the right.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
