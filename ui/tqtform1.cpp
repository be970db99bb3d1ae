#include "tqtform1.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QScreen>
#include <xcb/xcb.h>
#include <QLocale>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

#include "look.h"
#include "numbertext.h"
#include "tapplication.h"

namespace {

// The face the layout names, then Japanese proportional sans-serif faces that
// Linux desktops have, so that Japanese never shows as boxes.
const QStringList FontFallbacks = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                   QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                   QStringLiteral("Droid Sans Japanese"), QStringLiteral("IPAGothic"),
                                   QStringLiteral("Sans Serif")};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Enter, or the keypad's, without Shift, Ctrl or Alt: the key that may press
// the default button (TForm1::EnterPressesButton decides whether it does).
bool PlainEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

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

TQtForm1::TQtForm1(QWidget* owner)
    : QWidget(owner),
      Image1(new TImage(this)),
      Image2(new TImage(this)),
      Image3(new TImage(this)),
      StringGrid1(new TStringGrid(this)),
      BitBtn1(new TBitBtn(this)),
      Label1(new QLabel(this)),
      Label2(new QLabel(this)),
      Edit1(new TEdit(this)),
      Edit2(new TEdit(this)),
      Ticks(new TQtTicker(this)),
      PopupControll(new QMenu(this)),
      Start(new TMenuItem(this)),
      Stop(new TMenuItem(this)),
      Clear(new TMenuItem(this)),
      border(new TMenuItem(this)),
      drawLocus(new TCheckBox(this)),
      ArrowREqualZero(new TCheckBox(this)) {
    setObjectName("Form1");
    Image1->setObjectName("Image1");
    Image2->setObjectName("Image2");
    Image3->setObjectName("Image3");
    StringGrid1->setObjectName("StringGrid1");
    BitBtn1->setObjectName("BitBtn1");
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    Ticks->setObjectName("Timer1");
    PopupControll->setObjectName("PopupControll");
    Start->setObjectName("Start");
    Stop->setObjectName("Stop");
    Clear->setObjectName("Clear");
    border->setObjectName("border");
    drawLocus->setObjectName("drawLocus");
    ArrowREqualZero->setObjectName("ArrowREqualZero");

    ReadDecimalSeparator();
    BuildFromLayout();

    Form = std::make_unique<TForm1>(TForm1Controls{*this, *Image1, *Image2, *Image3, *StringGrid1, *BitBtn1, *Edit1,
                                                   *Edit2, *Ticks, *Start, *Stop, *Clear, *drawLocus,
                                                   *ArrowREqualZero});
    Timer1 = &Form->Timer1;

    // Events go to the behaviour.
    Image3->OnDragOver = [this](TImage* source, int x, int y, TDragState state, bool& accept) {
        accept = Form->OnImage3DragOver(source, x, y, state);
    };
    Image3->OnDragDrop = [this](TImage* source, int x, int y) { Form->OnImage3DragDrop(source, x, y); };
    for (TImage* icon : {Image1, Image2}) {
        icon->OnPlacementKey = [this](TImage* source, TPlacementKey key, bool shift) {
            return Form && Form->OnIconKey(source, key, shift);
        };
        // The focus also leaves as the window goes, after its behaviour.
        icon->OnFocusLost = [this](TImage* source) {
            if (Form) Form->OnIconFocusLost(source);
        };
    }
    Image3->setAcceptDrops(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Form->OnBitBtn1Click(BitBtn1); });
    connect(Start, &QAction::triggered, this, [this] { Form->OnBitBtn1Click(Start); });
    connect(Stop, &QAction::triggered, this, [this] { Form->OnBitBtn1Click(Stop); });
    connect(Clear, &QAction::triggered, this, [this] { Form->OnClearClick(Clear); });
    Ticks->OnTick = [this] { Form->Timer1.Tick(); };
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

TQtForm1::~TQtForm1() {
    qApp->removeNativeEventFilter(this);
    qApp->removeEventFilter(this);
    Form.reset();  // the timer stops, the records no longer draw here
}

void TQtForm1::BuildFromLayout() {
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

    for (const TControlLayout& c : layout.Controls) {
        auto* w = findChild<QWidget*>(Q(c.Name), Qt::FindDirectChildrenOnly);
        if (!w) throw Exception("レイアウトの部品がありません: " + c.Name);
        w->setGeometry(c.Bounds.Left, c.Bounds.Top, c.Bounds.Width, c.Bounds.Height);
        if (!c.Hint.empty()) {
            w->setToolTip(Q(c.Hint));
            w->setToolTipDuration(HintHideMs);
        }
        if (auto* image = qobject_cast<TImage*>(w)) {
            if (!c.Picture.empty()) image->SetPicture(PictureImage(c.Picture).convertToFormat(QImage::Format_RGB32));
            if (c.DragAutomatic) image->DragMode = TDragMode::dmAutomatic;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(Q(c.Caption));
            label->setTextFormat(Qt::PlainText);
            label->adjustSize();  // sized to its text
        } else if (auto* grid = qobject_cast<TStringGrid*>(w)) {
            grid->SetDefaultColWidth(c.DefaultColWidth);
            grid->SetDefaultRowHeight(c.DefaultRowHeight);
            grid->SetRowCount(c.RowCount);
        } else if (auto* button = qobject_cast<TBitBtn*>(w)) {
            button->SetGlyph(WindowPicture(c.Glyph), c.NumGlyphs);
            button->setDefault(c.Default);
        } else if (auto* edit = qobject_cast<TEdit*>(w)) {
            edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit
            edit->setText(Q(TForm1::DefaultText(c)));
            edit->setCursorPosition(0);
            FitText(edit);
        } else if (auto* check = qobject_cast<TCheckBox*>(w)) {
            check->setText(Q(c.Caption));
            check->setChecked(c.Checked);
        }
    }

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
    Image3->setFocusPolicy(Qt::NoFocus);

    // Names for assistive technology, without changing anything on screen, as
    // the layout gives them; a label names its field and gives it the focus.
    setAccessibleDescription(toolTip());
    for (const TControlLayout& c : layout.Controls) {
        auto* w = findChild<QWidget*>(Q(c.Name), Qt::FindDirectChildrenOnly);
        w->setAccessibleName(Q(layout.AccessibleName(c.Name)));
        w->setAccessibleDescription(Q(c.Hint));
        if (auto* label = qobject_cast<QLabel*>(w); label && !c.FocusControl.empty())
            label->setBuddy(findChild<QWidget*>(Q(c.FocusControl), Qt::FindDirectChildrenOnly));
    }

    for (const TMenuItemLayout& item : layout.PopupControll) {
        auto* action = findChild<TMenuItem*>(Q(item.Name), Qt::FindDirectChildrenOnly);
        if (!action) throw Exception("レイアウトのメニュー項目がありません");
        if (item.Separator())
            action->setSeparator(true);
        else
            action->setText(Q(item.Caption));
        action->setEnabled(item.Enabled);
        PopupControll->addAction(action);
    }
}

void TQtForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOuterSize();
    StayOnScreen();
}

// With a scale factor or on a small screen the layout's place may reach past
// the screen's free area: the window then moves just enough to be whole there.
// Done at the first show and once the frame is known, from the layout's place,
// so that a move the user makes later stands.
void TQtForm1::StayOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The size as it is; at a fractional scale factor the frame's size in
    // the window's pixels may be rounded down by one, so one more is counted.
    const qreal ratio = devicePixelRatioF();
    const QRect frame = FrameGeometry();
    const QSize size = frame.size() + (ratio != std::floor(ratio) ? QSize(1, 1) : QSize());
    const TBounds& layout = Unit1Layout().Bounds;
    const TBounds placed = KeepOnScreen({layout.Left, layout.Top, size.width(), size.height()},
                                        {area.x(), area.y(), area.width(), area.height()});
    // Moved by how far the frame stands from its place: what move() takes to
    // be the window's position differs between platforms and before framing.
    const QPoint by = QPoint(placed.Left, placed.Top) - frame.topLeft();
    if (!by.isNull()) move(pos() + by);
}

// A window manager frames the window some time after the first show: it
// announces the frame on the window (_NET_FRAME_EXTENTS, an X property) and
// moves the client area inside it. Either is looked at once the events that
// come with it have been handled. Without a window manager neither comes and
// the frame stays 0.
void TQtForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    QueueFit();
}

bool TQtForm1::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || outerSizeFitted_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == winId())
        QueueFit();
    return false;
}

// Qt may learn the frame a moment after the event that announced it: after
// such an event the frame is looked for a few times more, briefly.
void TQtForm1::QueueFit() {
    if (outerSizeFitted_ || fitQueued_) return;
    fitQueued_ = true;
    fitLooks_ = 0;
    LookForFrame(0);
}

void TQtForm1::LookForFrame(int afterMs) {
    QTimer::singleShot(afterMs, this, [this] {
        FitOuterSize();
        if (!outerSizeFitted_ && ++fitLooks_ < FrameLooks) return LookForFrame(FrameLookMs);
        fitQueued_ = false;
    });
}

// The layout gives the outer size, frame and title bar included; Qt sizes the
// client area. Once the frame is known it is taken off, once, keeping the
// 631×449 that the controls need; without a frame the client area is the
// whole window.
void TQtForm1::FitOuterSize() {
    if (outerSizeFitted_ || !isVisible()) return;
    const QSize frame = FrameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    outerSizeFitted_ = true;
    resize(std::max(ClientMinWidth, Unit1Layout().Bounds.Width - frame.width()),
           std::max(ClientMinHeight, Unit1Layout().Bounds.Height - frame.height()));
    StayOnScreen();
}

// The caption carries the particle count and the full-table warning: a screen
// reader is told that the window's name changed, so it can say the new one
// (Qt itself tells it nothing when a title changes).
void TQtForm1::SetCaption(const std::string& caption) {
    const QString title = QString::fromStdString(caption);
    if (title == windowTitle()) return;
    setWindowTitle(title);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// The frame as the window system knows it now. The widget's own idea of it
// (frameGeometry()) is only brought up to date when the window moves, and a
// window manager that frames the window without moving it leaves it at 0.
QRect TQtForm1::FrameGeometry() const {
    const QWindow* window = windowHandle();
    return window ? window->frameGeometry() : frameGeometry();
}

// Closing the window while an error report is open closes the report too; the
// program then ends as usual.
void TQtForm1::closeEvent(QCloseEvent* event) {
    if (QWidget* report = QApplication::activeModalWidget()) report->close();
    QWidget::closeEvent(event);
}

void TQtForm1::contextMenuEvent(QContextMenuEvent* event) { PopupControll->popup(event->globalPos()); }

// Enter reaches the window from the controls that do not use it themselves.
void TQtForm1::keyPressEvent(QKeyEvent* event) {
    if (PlainEnter(event) && BitBtn1->isDefault() && BitBtn1->isEnabled() && Form->EnterPressesButton(false)) {
        BitBtn1->click();
        return;
    }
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
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (PlainEnter(key) && widget && (widget == StringGrid1 || StringGrid1->isAncestorOf(widget)) &&
            BitBtn1->isEnabled() && Form->EnterPressesButton(true)) {
            BitBtn1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TQtForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

