#include "tqtform1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QShortcut>
#include <QUrl>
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
#include "scene.h"
#include "tapplication.h"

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
    qApp->installNativeEventFilter(this);
}

TQtForm1::~TQtForm1() {
    qApp->removeNativeEventFilter(this);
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
    grid->OnCopyKey = [this] { CopySheet(); };
    grid->OnPasteKey = [this] { PasteIntoSheet(); };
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
// the drops the behaviour takes, and the step timer's ticks.
void TQtForm1::ConnectAfterBuilding() {
    const TLayout& layout = Unit1Layout();
    for (const TControlLayout& c : layout.Controls)
        if (!c.FocusControl.empty())
            if (auto* label = findChild<QLabel*>(Q(c.Name), Qt::FindDirectChildrenOnly))
                label->setBuddy(findChild<QWidget*>(Q(c.FocusControl), Qt::FindDirectChildrenOnly));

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

    for (TImage* image : findChildren<TImage*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!Form->AcceptsDrops(image)) continue;
        image->OnDragOver = [this, image](TImage* source, int x, int y, TDragState state, bool& accept) {
            accept = Form->OnDragOver(image, source, x, y, state);
        };
        image->OnDragDrop = [this, image](TImage* source, int x, int y) { Form->OnDragDrop(image, source, x, y); };
        image->setAcceptDrops(true);
    }
    Ticks->OnTick = [this] { Form->Timer1.Tick(); };

    // Scene files: the keys, and drops of a file anywhere on the window.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { SaveSceneAs(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this), &QShortcut::activated, this,
            [this] { OpenSceneFromDialog(); });
    setAcceptDrops(true);
}

namespace {

QString SceneFileMessage(const char* pattern, const QString& path, const QString& reason) {
    return QString::fromUtf8(pattern).arg(QDir::toNativeSeparators(path), reason);
}

// A dialog for a scene file, where the last one was (the home folder at first).
void SetUpSceneDialog(QFileDialog& dialog, const QString& last) {
    dialog.setNameFilter(QString::fromUtf8(texts::SceneFileFilter));
    dialog.setDefaultSuffix(QString::fromUtf8(texts::SceneFileSuffix));
    if (last.isEmpty())
        dialog.setDirectory(QDir::homePath());
    else
        dialog.selectFile(last);
}

}  // namespace

std::string ReadSceneFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(SceneFileMessage(texts::SceneFileUnreadable, path, file.errorString()).toStdString());
    const auto tooLarge = [&](qint64 size) {
        return Exception(QString::fromUtf8(texts::SceneFileTooLarge)
                             .arg(QDir::toNativeSeparators(path), QString::number(size),
                                  QString::number(SceneMaxBytes))
                             .toStdString());
    };
    // A file's size is known before it is read; what has none (a pipe) is read
    // no further than one byte past the limit.
    if (file.size() > static_cast<qint64>(SceneMaxBytes)) throw tooLarge(file.size());
    const QByteArray bytes = file.read(static_cast<qint64>(SceneMaxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        throw Exception(SceneFileMessage(texts::SceneFileUnreadable, path, file.errorString()).toStdString());
    if (bytes.size() > static_cast<qsizetype>(SceneMaxBytes)) throw tooLarge(bytes.size());
    return bytes.toStdString();
}

void WriteSceneFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    const auto fail = [&] {
        return Exception(SceneFileMessage(texts::SceneFileUnwritable, path, file.errorString()).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        const Exception error = fail();
        file.cancelWriting();
        throw error;
    }
    if (!file.commit()) throw fail();
}

QString DraggedSceneFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    const QString suffix = QStringLiteral(".") + QString::fromUtf8(texts::SceneFileSuffix);
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : QString();
}

// The scene as it is at the press, saved where the user says.
void TQtForm1::SaveSceneAs() noexcept {
    Guarded([&] {
        std::string text;
        if (!Form->OnSaveScene(text)) return;  // reported
        QFileDialog dialog(this, QString::fromUtf8(texts::SaveSceneTitle));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        SetUpSceneDialog(dialog, lastSceneFile_);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString path = dialog.selectedFiles().front();
        lastSceneFile_ = path;
        WriteSceneFile(path, text);
    });
}

void TQtForm1::OpenSceneFromDialog() noexcept {
    Guarded([&] {
        QFileDialog dialog(this, QString::fromUtf8(texts::OpenSceneTitle));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        SetUpSceneDialog(dialog, lastSceneFile_);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        OpenSceneFile(dialog.selectedFiles().front());
    });
}

void TQtForm1::OpenSceneFile(const QString& path) noexcept {
    Guarded([&] {
        lastSceneFile_ = QFileInfo(path).absoluteFilePath();
        const std::string text = ReadSceneFile(path);
        Form->OnOpenScene(text);
    });
}

// A drag of one scene file, over any part of the window, is the window's: it
// is taken before the control under it sees it (a field's particle drag or an
// input field's text drop carry no such file and go on as before). The file
// opens once the drop is over, so that a report does not stand in the drag.
bool TQtForm1::TakeSceneDrop(QEvent* event) {
    auto* drag = static_cast<QDropEvent*>(event);  // also QDragEnterEvent and QDragMoveEvent
    const QString path = DraggedSceneFile(drag->mimeData());
    if (path.isEmpty()) return false;
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, path] { OpenSceneFile(path); });
    return true;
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
// client area that the controls need; without a frame the client area is the
// whole window.
void TQtForm1::FitOuterSize() {
    if (outerSizeFitted_ || !isVisible()) return;
    const QSize frame = FrameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) return;
    outerSizeFitted_ = true;
    const TLayout& layout = Unit1Layout();
    resize(std::max(layout.ClientMinWidth(), layout.Bounds.Width - frame.width()),
           std::max(layout.ClientMinHeight(), layout.Bounds.Height - frame.height()));
    StayOnScreen();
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
    if (SheetKey(event)) return event->accept();
    QWidget::keyPressEvent(event);
}

bool TQtForm1::SheetKey(QKeyEvent* event) noexcept {
    if (!sheet_ || !Form || !Form->SheetKeysFromWindow()) return false;
    if (event->matches(QKeySequence::SelectAll))
        Guarded([&] { sheet_->SelectWholeTable(); });
    else if (event->matches(QKeySequence::Copy))
        CopySheet();
    else if (event->matches(QKeySequence::Paste))
        PasteIntoSheet();
    else
        return false;
    return true;
}

void TQtForm1::CopySheet() noexcept {
    Guarded([&] {
        int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        if (!sheet_->SelectedRange(col0, row0, col1, row1)) return;
        const TCellBlock block = Form->CopyCells(col0, row0, col1, row1);
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromStdString(BlockText(block)));
        data->setHtml(QString::fromStdString(BlockHtml(block)));
        QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
    });
}

void TQtForm1::PasteIntoSheet() noexcept {
    Guarded([&] {
        int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        if (!sheet_->SelectedRange(col0, row0, col1, row1)) return;
        const TCellPlace at = PasteOrigin(col0, row0);
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        Form->OnPasteCells(at.col, at.row, text);
    });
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

