// Program entry: start-up, the message loop, shutdown, and the last-resort
// error report. The particle table is built before main runs and destroyed
// after it returns; the window is destroyed before that.
#include <QApplication>

#include "startup.h"
#include "tapplication.h"
#include "tqtform1.h"

namespace {

// Qt is not exception-safe: every handler catches its own errors, and this
// net reports anything that still reaches the event dispatch.
class TQtApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Application.HandleException(std::current_exception());
            return false;
        }
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    // The program reads no arguments, and Qt must not act on its own options
    // either (-reverse, -stylesheet FILE, -platform …): it gets the name alone.
    char name[] = "torvik";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : name, nullptr};
    int qtArgc = 1;
    TQtApplication app(qtArgc, qtArgv);
    try {
        ConfigureApplication();
        {
            // The window with its behaviour: Form1 points at the behaviour
            // while it lives; the window, its controls and its timer go first.
            TQtForm1 window;
            window.show();
            QApplication::exec();
        }
    } catch (const Exception& e) {
        Application.ShowException(e);
    } catch (...) {
        Application.ShowException(Exception(std::string()));
    }
    return 0;
}
