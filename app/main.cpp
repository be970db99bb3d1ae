// Program entry: the command line, start-up, the message loop, shutdown, and
// the last-resort error report. The particle table is built before main runs
// and destroyed after it returns; the window is destroyed before that.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "startup.h"
#include "tapplication.h"
#include "tqtform1.h"

#ifndef TORVIK_VERSION
#error "TORVIK_VERSION (the project's version) must be defined by the build"
#endif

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

// What the command line asks for: a scene file to open (or none), or an
// answer printed before any window exists.
struct TCommandLine {
    std::optional<std::string> file;
    std::optional<int> exitCode;  // set: print nothing more, end with this code
};

// torvik [--help | --version | FILE]; "--" ends the options, so that a file
// whose name begins with "-" can be opened too. Qt's own options (-platform,
// -stylesheet …) are unknown options here: Qt never sees them.
TCommandLine ReadCommandLine(int argc, char* argv[]) {
    TCommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--help") {
            std::fputs(texts::CommandUsage, stdout);
            line.exitCode = 0;
            return line;
        } else if (options && arg == "--version") {
            std::printf("torvik %s\n", TORVIK_VERSION);
            line.exitCode = 0;
            return line;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fputs(texts::Fill(texts::CommandUnknownOption, {arg}).c_str(), stderr);
            line.exitCode = 2;
            return line;
        } else if (line.file) {
            std::fputs(texts::CommandTooManyFiles, stderr);
            line.exitCode = 2;
            return line;
        } else {
            line.file = std::string(arg);
        }
    }
    return line;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The program reads its arguments itself, before Qt exists; Qt must not
    // act on its own options (-reverse, -stylesheet FILE, -platform …): it
    // gets the name alone.
    const TCommandLine command = ReadCommandLine(argc, argv);
    if (command.exitCode) {
        std::fflush(stdout);
        return *command.exitCode;
    }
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
            // The scene of the command line opens once the window is up, so
            // that a report about it stands over the window.
            if (command.file)
                QTimer::singleShot(0, &window, [&window, file = QString::fromLocal8Bit(command.file->c_str())] {
                    window.OpenSceneFile(file);
                });
            QApplication::exec();
        }
    } catch (const Exception& e) {
        Application.ShowException(e);
    } catch (...) {
        Application.ShowException(Exception(std::string()));
    }
    return 0;
}
