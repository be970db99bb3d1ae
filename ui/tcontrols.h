// The window's controls on Qt as the window's behaviour sees them: the button
// with a glyph strip, the check box with its caption on the left, the input
// field and the menu item.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

#include "controls.h"
#include "pictures.h"

// A push button that shows one 16×16 glyph of a strip of NumGlyphs, chosen and
// cut as ButtonGlyphIndex and ButtonGlyph say. The window's default button
// when Default.
class TBitBtn : public QPushButton, public TButtonControl {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent);
    // A toggle for assistive technology, pressed while the run goes on; it
    // looks the same either way.
    void ShowRunning(bool running) override { setChecked(running); }
    void SetGlyph(const TPicture& strip, int numGlyphs);
    // The glyph the button shows in its present state.
    int GlyphIndex() const;
    QImage GlyphImage(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<QImage> glyphs_;
};

// A check box whose caption stands on the left and whose box on the right.
class TCheckBox : public QCheckBox, public TCheckControl {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    bool Checked() const override { return isChecked(); }
    void SetChecked(bool checked) override { setChecked(checked); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A single-line input field.
class TEdit : public QLineEdit, public TEditControl {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::string Text() const override { return text().toStdString(); }
    void SetText(const std::string& text) override {
        setText(QString::fromStdString(text));
        setCursorPosition(0);
    }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
};

// An item of the pop-up menu.
class TMenuItem : public QAction, public TMenuItemControl {
    Q_OBJECT
public:
    using QAction::QAction;
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
};
