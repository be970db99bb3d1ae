#include "tqtform1.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QShortcut>
#include <QStyleOptionFrame>
#include <QTimer>
#include <limits>

#include "look.h"
#include "numbertext.h"
#include "tapplication.h"
#include "tsheetclipboard.h"

namespace {

// The face the layout names, then Japanese proportional sans-serif faces that
// Linux desktops have, so that Japanese never shows as boxes.
const QStringList FontFallbacks = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                   QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                   QStringLiteral("Droid Sans Japanese"), QStringLiteral("IPAGothic"),
                                   QStringLiteral("Sans Serif")};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A default text fits its input field at the designed size
// (FittedLetterSpacing): IPA P Gothic's digits are 7.5 px at 12 px, so that
// sixteen of them fill the whole 121-px field.
void FitText(QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // A line edit keeps 2 px free on either side of its text; the cursor takes one more.
    const qreal room = contents.width() - 2 * 2 - 1;
    QFont font = edit->font();
    const QString text = edit->text();
    const qreal need = QFontMetricsF(font).horizontalAdvance(text);
    const double spacing = FittedLetterSpacing(room, need, static_cast<int>(text.size()));
    if (spacing == 0) return;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    edit->setFont(font);
}

}  // namespace

void ReadDecimalSeparator() { SetDecimalSeparator(QLocale::system().decimalPoint().toStdString()); }

TQtForm1::TQtForm1(QWidget* owner) : QWidget(owner), Ticks(new TQtTicker(this)), PopupMenu(new QMenu(this)) {
    setObjectName("Form1");
    ReadDecimalSeparator();
    SetUpWindow();
    Form = std::make_unique<TForm1>(*this, *Ticks, *this);
    ConnectAfterBuilding();
    qApp->installEventFilter(this);
}

TQtForm1::~TQtForm1() {
    qApp->removeEventFilter(this);
    Form.reset();  // the timer stops
}

// The window's own properties, before its controls are made.
void TQtForm1::SetUpWindow() {
    const TLayout& layout = Unit1Layout();
    move(layout.Bounds.Left, layout.Bounds.Top);
    resize(layout.Bounds.Width, layout.Bounds.Height);  // the outer size, until the frame is known (FitOuterSize)
    setWindowTitle(Q(layout.Caption));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));  // the button face
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f;
    f.setFamilies(QStringList{Q(layout.FontName)} + FontFallbacks);
    f.setPixelSize(layout.FontHeight);
    f.setStyleHint(QFont::SansSerif);
    setFont(f);
    setToolTip(Q(layout.Hint));
    setToolTipDuration(HintHideMs);
    // Names for assistive technology, without changing anything on screen.
    setAccessibleDescription(toolTip());
}

// What every control gets from the layout: its name, place, hint and names
// for assistive technology, as the layout gives them.
void TQtForm1::Place(QWidget* widget, const TControlLayout& c) {
    const TLayout& layout = Unit1Layout();
    widget->setObjectName(Q(c.Name));
    widget->setGeometry(c.Bounds.Left, c.Bounds.Top, c.Bounds.Width, c.Bounds.Height);
    if (!c.Hint.empty()) {
        widget->setToolTip(Q(c.Hint));
        widget->setToolTipDuration(HintHideMs);
    }
    widget->setAccessibleName(Q(layout.AccessibleName(c.Name)));
    widget->setAccessibleDescription(Q(c.Hint));
}

TImageControl& TQtForm1::MakeImage(const TControlLayout& c) {
    auto* image = new TImage(this);
    Place(image, c);
    if (!c.Picture.empty()) image->SetPicture(PictureImage(c.Picture).convertToFormat(QImage::Format_RGB32));
    if (c.DragAutomatic) {
        image->DragMode = TDragMode::dmAutomatic;
        image->OnPlacementKey = [this](TImage* source, TPlacementKey key, bool shift) {
            return Form && Form->OnIconKey(source, key, shift);
        };
        // The focus also leaves as the window goes, after its behaviour.
        image->OnFocusLost = [this](TImage* source) {
            if (Form) Form->OnIconFocusLost(source);
        };
    }
    image->setFocusPolicy(Qt::NoFocus);  // unless the tab order has it
    return *image;
}

void TQtForm1::MakeLabel(const TControlLayout& c) {
    auto* label = new QLabel(this);
    Place(label, c);
    label->setText(Q(c.Caption));
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();  // sized to its text
}

TSheetControl& TQtForm1::MakeStringGrid(const TControlLayout& c) {
    auto* grid = new TStringGrid(this);
    Place(grid, c);
    grid->OnCopyKey = [this, grid] { CopySheet(*grid, *Form); };
    grid->OnPasteKey = [this, grid] { PasteIntoSheet(*grid, *Form); };
    sheet_ = grid;
    grid->SetDefaultColWidth(c.DefaultColWidth);
    grid->SetDefaultRowHeight(c.DefaultRowHeight);
    grid->SetRowCount(c.RowCount);
    return *grid;
}

TButtonControl& TQtForm1::MakeBitBtn(const TControlLayout& c) {
    auto* button = new TBitBtn(this);
    Place(button, c);
    button->SetGlyph(WindowPicture(c.Glyph), c.NumGlyphs);
    button->setDefault(c.Default);
    if (c.Default) defaultButton_ = button;
    connect(button, &QPushButton::clicked, this, [this, button] { Form->OnClick(button); });
    return *button;
}

TEditControl& TQtForm1::MakeEdit(const TControlLayout& c) {
    auto* edit = new TEdit(this);
    Place(edit, c);
    edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
    edit->setText(Q(TForm1::DefaultText(c)));
    edit->setCursorPosition(0);
    FitText(edit);
    return *edit;
}

TCheckControl& TQtForm1::MakeCheckBox(const TControlLayout& c) {
    auto* check = new TCheckBox(this);
    Place(check, c);
    check->setText(Q(c.Caption));
    check->setChecked(c.Checked);
    return *check;
}

TMenuItemControl& TQtForm1::MakeMenuItem(const TMenuItemLayout& item) {
    auto* action = new TMenuItem(this);
    action->setObjectName(Q(item.Name));
    if (item.Separator())
        action->setSeparator(true);
    else
        action->setText(Q(item.Caption));
    action->setEnabled(item.Enabled);
    PopupMenu->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] { Form->OnClick(action); });
    return *action;
}

// Once every control is made: the labels name their fields, the tab order,
// the drops the behaviour takes, the step timer's ticks and the scene files'
// keys.
void TQtForm1::ConnectAfterBuilding() {
    NameLabelledControls();
    OrderTabs();
    TakeDropsOnTheField();
    Ticks->OnTick = [this] { Form->Timer1.Tick(); };
    ConnectSceneKeys();
}

void TQtForm1::NameLabelledControls() {
    for (const TControlLayout& c : Unit1Layout().Controls)
        if (!c.FocusControl.empty())
            if (auto* label = findChild<QLabel*>(Q(c.Name), Qt::FindDirectChildrenOnly))
                label->setBuddy(findChild<QWidget*>(Q(c.FocusControl), Qt::FindDirectChildrenOnly));
}

void TQtForm1::OrderTabs() {
    QWidget* previous = nullptr;
    for (const std::string& name : TForm1::TabOrder()) {
        auto* w = findChild<QWidget*>(Q(name), Qt::FindDirectChildrenOnly);
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, w);
        else
            w->setFocus();  // the first control of the order has the focus when the window is first activated
        previous = w;
    }
}

// The images the behaviour takes drops on pass a drag of the icons to it.
void TQtForm1::TakeDropsOnTheField() {
    for (TImage* image : findChildren<TImage*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!Form->AcceptsDrops(image)) continue;
        image->OnDragOver = [this, image](TImage* source, int x, int y, TDragState state, bool& accept) {
            accept = Form->OnDragOver(image, source, x, y, state);
        };
        image->OnDragDrop = [this, image](TImage* source, int x, int y) { Form->OnDragDrop(image, source, x, y); };
        image->setAcceptDrops(true);
    }
}

// Scene files: the keys, and drops of a file anywhere on the window.
void TQtForm1::ConnectSceneKeys() {
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { SaveSceneAs(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this), &QShortcut::activated, this,
            [this] { OpenSceneFromDialog(); });
    setAcceptDrops(true);
}

// A drag of one scene file, over any part of the window, is the window's: it
// is taken before the control under it sees it (a field's particle drag or an
// input field's text drop carry no such file and go on as before). The file
// opens once the drop is over, so that a report does not stand in the drag.
bool TQtForm1::TakeSceneDrop(QEvent* event) {
    QString dropped;
    if (!TakeSceneDrag(event, dropped)) return false;
    if (!dropped.isEmpty()) QTimer::singleShot(0, this, [this, dropped] { OpenSceneFile(dropped); });
    return true;
}

// The frame a window manager puts round the window is looked for at the show
// and at every move (TFrameFit).
void TQtForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    frameFit_.Shown();
}

void TQtForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    frameFit_.Moved();
}

// The caption carries the particle count and the full-table warning: a screen
// reader is told that the window's name changed, so it can say the new one
// (Qt itself tells it nothing when a title changes); it reads the name, not
// the announcement.
void TQtForm1::SetCaption(const std::string& caption, const std::string&) {
    const QString title = QString::fromStdString(caption);
    if (title == windowTitle()) return;
    setWindowTitle(title);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// Closing the window while an error report is open closes the report too; the
// program then ends as usual.
void TQtForm1::closeEvent(QCloseEvent* event) {
    if (QWidget* report = QApplication::activeModalWidget()) report->close();
    QWidget::closeEvent(event);
}

void TQtForm1::contextMenuEvent(QContextMenuEvent* event) { PopupMenu->popup(event->globalPos()); }

namespace {

bool IsPlainEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// The default button is clicked when the behaviour says that Enter presses it.
bool TQtForm1::PressDefaultButton(bool inSheet) {
    if (!defaultButton_ || !defaultButton_->isEnabled() || !Form->EnterPressesButton(inSheet)) return false;
    defaultButton_->click();
    return true;
}

// Enter reaches the window from the controls that do not use it themselves,
// and so do the sheet's Ctrl+A, Ctrl+C and Ctrl+V while a run locks it.
void TQtForm1::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEnter(event) && PressDefaultButton(false)) return;
    if (sheet_ && Form && SheetKeyFromWindow(*sheet_, *Form, event)) return event->accept();
    QWidget::keyPressEvent(event);
}

// Every press and release of a mouse button or a key goes to the application
// (after an error report the ticks wait for one). Enter in the sheet, which
// keeps it for its editing, presses the button only when the behaviour says so.
bool TQtForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        Application.UserPressed();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
        Application.UserReleased();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget)) && TakeSceneDrop(event)) return true;
    }
    if (event->type() == QEvent::KeyPress && IsPlainEnter(static_cast<QKeyEvent*>(event))) {
        // The sheet keeps Enter for its editing, and so do the editors it opens.
        auto* widget = qobject_cast<QWidget*>(watched);
        for (QWidget* w = widget; w && w != this; w = w->parentWidget())
            if (qobject_cast<TStringGrid*>(w) && w->parentWidget() == this) return PressDefaultButton(true);
    }
    return QWidget::eventFilter(watched, event);
}

void TQtForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

