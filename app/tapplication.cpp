#include "tapplication.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QMessageBox>
#include <QWidget>

namespace {

QString& TitleText() {
    static QString title;
    return title;
}

bool reportOpen = false;
QElapsedTimer sinceReport;  // since the last report closed

}  // namespace

void TApplication::SetTitle(const QString& title) { TitleText() = title; }
QString TApplication::Title() { return TitleText(); }
bool TApplication::ReportOpen() { return reportOpen; }

bool TApplication::TicksHeld() {
    return reportOpen || (sinceReport.isValid() && !sinceReport.hasExpired(ReportGraceMs));
}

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
        QMessageBox box(QMessageBox::Critical, Title(),
                        WithFullStop(QString::fromStdString(e.Message())), QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        box.setObjectName("ErrorReport");
        box.exec();
    }
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    reportOpen = false;
    sinceReport.start();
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
