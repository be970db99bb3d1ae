#include "tapplication.h"

#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <QWidget>

#include "treportbox.h"

namespace {

QString& TitleText() {
    static QString title;
    return title;
}

bool reportOpen = false;

// What the user has done since the last report closed. A press alone is not
// enough: the hold ends when its release has been handled, so a click on the
// button stops the run before the next tick can report again.
class AfterReport : public QObject {
public:
    void Start() {
        since_.start();
        pressed_ = false;
        acted_ = false;
        if (!installed_ && QCoreApplication::instance()) {
            QCoreApplication::instance()->installEventFilter(this);
            installed_ = true;
        }
    }
    bool Holding() const { return since_.isValid() && !acted_ && !since_.hasExpired(TApplication::HoldAfterReportMs); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (reportOpen || !Holding()) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            pressed_ = true;
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            // The release after the one that closed the report does not count.
            if (pressed_) acted_ = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QElapsedTimer since_;
    bool pressed_ = false;
    bool acted_ = false;
    bool installed_ = false;
};

AfterReport& afterReport() {
    static AfterReport* instance = new AfterReport;  // lives as long as the application
    return *instance;
}

}  // namespace

void TApplication::SetTitle(const QString& title) { TitleText() = title; }
QString TApplication::Title() { return TitleText(); }
bool TApplication::ReportOpen() { return reportOpen; }
bool TApplication::TicksHeld() { return reportOpen || afterReport().Holding(); }
bool TApplication::JustReported() { return !reportOpen && afterReport().Holding(); }

QString TApplication::WithFullStop(const QString& message) {
    if (message.isEmpty()) return message;
    // The last character against "." — any character beyond ASCII (a
    // surrogate included) sorts above it, an ASCII one by its code.
    return message.back().unicode() > u'.' ? message + QLatin1Char('.') : message;
}

void TApplication::ShowException(const Exception& e) {
    if (reportOpen) return;
    reportOpen = true;
    // A drag or a press in progress ends, as it would when the box takes the mouse.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    QWidget* owner = QApplication::activeWindow();
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);  // the report may outlive the window
    {
        TReportBox box(Title(), WithFullStop(QString::fromStdString(e.Message())), owner);
        box.exec();
    }
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    reportOpen = false;
    afterReport().Start();
    // The window was closed while the report was open: the program ends now,
    // as closing it would have done (without a running loop this does nothing).
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anyShown = std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
        return w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip);
    });
    if (quitOnClose && !anyShown) QApplication::quit();
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(Exception(std::string()));
        }
    } catch (...) {
        // The report itself failed (no memory for the box): nothing more can be shown.
    }
}
