#include "treportbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "tapplication.h"

namespace {

// Room kept free for the window manager's title bar and frame, which are not
// known before the box is shown.
constexpr int FrameAllowance = 80;
// The narrowest text column, so that a short message still makes a box.
constexpr int MinTextWidth = 160;

}  // namespace

TReportBox::TReportBox(const QString& title, const QString& message, QWidget* owner)
    : QDialog(owner), message_(message), text_(new QTextEdit(this)), ok_(nullptr) {
    setObjectName(ObjectName);
    setWindowTitle(title);
    setModal(true);
    setSizeGripEnabled(false);

    QLabel* icon = MakeIcon();
    SetUpText();
    QDialogButtonBox* buttons = MakeButtons();

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(text_, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FitToScreen();
    ok_->setFocus();
}

// The stop icon, at the size of a message box's.
QLabel* TReportBox::MakeIcon() {
    auto* icon = new QLabel(this);
    icon->setObjectName("ReportIcon");
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return icon;
}

// A read-only text that looks like a label but wraps anywhere and scrolls.
void TReportBox::SetUpText() {
    text_->setObjectName("ReportText");
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setFocusPolicy(Qt::ClickFocus);
    text_->document()->setDocumentMargin(0);
    QPalette pal = text_->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    text_->setPalette(pal);
    text_->viewport()->setAutoFillBackground(false);
    text_->setPlainText(message_);
}

// OK, the default button, which closes the box.
QDialogButtonBox* TReportBox::MakeButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    return buttons;
}

void TReportBox::FitToScreen() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    auto* grid = static_cast<QGridLayout*>(layout());
    const QMargins margins = grid->contentsMargins();
    const int iconWidth = grid->itemAtPosition(0, 0)->sizeHint().width();
    const int chromeWidth = margins.left() + margins.right() + iconWidth + grid->horizontalSpacing();
    const int chromeHeight = margins.top() + margins.bottom() + grid->verticalSpacing() +
                             grid->itemAtPosition(1, 0)->sizeHint().height() + FrameAllowance;

    // One line per paragraph if that fits in half the screen, else wrapped there.
    const QFontMetrics metrics = text_->fontMetrics();
    int natural = 0;
    for (const QString& line : message_.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line) + 1);
    const int widest = std::max(MinTextWidth, area.width() / 2 - chromeWidth);
    const int width = std::clamp(natural, MinTextWidth, widest);
    QTextDocument* doc = text_->document();
    doc->setTextWidth(width);
    int height = int(std::ceil(doc->size().height()));
    const int tallest = std::max(metrics.lineSpacing(), area.height() - chromeHeight);
    int scrollBar = 0;
    if (height > tallest) {
        // Too tall for the screen: the text scrolls beside its scroll bar.
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_->verticalScrollBar());
        height = tallest;
    } else {
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    text_->setFixedSize(width + scrollBar, height);
}

// Ctrl+C anywhere in the box copies the selected text, or the whole message
// when nothing is selected.
void TReportBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        const QTextCursor cursor = text_->textCursor();
        const std::string selection = cursor.hasSelection() ? cursor.selection().toPlainText().toStdString() : "";
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(TApplication::ReportCopyText(message_.toStdString(), selection)));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQtReport::ShowReport(const std::string& title, const std::string& text) {
    // A drag or a press in progress ends, as it would when the box takes the mouse.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QWidget* owner = QApplication::activeWindow();
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);  // the report may outlive the window
    {
        TReportBox box(QString::fromStdString(title), QString::fromStdString(text), owner);
        box.exec();
    }
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    Application.ReportClosed();
    // The window was closed while the report was open: the program ends now,
    // as closing it would have done (without a running loop this does nothing).
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anyShown = std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
        return w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip);
    });
    if (quitOnClose && !anyShown) QApplication::quit();
}
