#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("torvik");
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("トルヴィク"));
    window.resize(640, 480);
    window.show();
    QApplication::exec();
    return 0;
}
