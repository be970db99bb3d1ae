// Draws the application icon for the desktop: reads an XPM picture and writes
// it as a PNG enlarged by a whole factor, each source pixel becoming a square
// block of identical pixels (no smoothing), so that the small 16-colour icon
// keeps its hard edges at every size. Transparent pixels stay transparent.
//
// Usage: xpm2png <input.xpm> <size> <output.png>
// <size> is the width of the PNG in pixels; it must be a whole multiple of the
// picture's width, and the picture must be square.
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "xpm2png: %s\n", message.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) return Fail("usage: xpm2png <input.xpm> <size> <output.png>");
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[3]);

    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || size <= 0 || size > 4096)
        return Fail(std::string("not a size in pixels: ") + argv[2]);

    QImage source(input, "XPM");
    if (source.isNull()) return Fail("cannot read " + input.toStdString());
    if (source.width() != source.height())
        return Fail(input.toStdString() + " is not square");
    if (size % source.width() != 0)
        return Fail(std::to_string(size) + " is not a whole multiple of " +
                    std::to_string(source.width()));
    const int factor = static_cast<int>(size / source.width());

    source = source.convertToFormat(QImage::Format_ARGB32);
    QImage scaled(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32);
    for (int y = 0; y < scaled.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / factor));
        auto* to = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x) to[x] = from[x / factor];
    }

    QImageWriter writer(output, "PNG");
    if (!writer.write(scaled))
        return Fail("cannot write " + output.toStdString() + ": " + writer.errorString().toStdString());
    return EXIT_SUCCESS;
}
