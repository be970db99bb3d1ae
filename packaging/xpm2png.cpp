// Draws the application icon for the desktop: reads an XPM picture and writes
// it as a PNG enlarged by a whole factor, each source pixel becoming a square
// block of identical pixels (no smoothing), so that the small 16-colour icon
// keeps its hard edges at every size. Transparent pixels stay transparent.
// The enlarging is the window's (form/pictures.h's EnlargedPicture), which
// draws the page's home-screen icons too.
//
// Usage: xpm2png <input.xpm> <size> <output.png>
// <size> is the width of the PNG in pixels; it must be a whole multiple of the
// picture's width, and the picture must be square.
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pictures.h"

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

    source = source.convertToFormat(QImage::Format_ARGB32);
    TPicture picture;
    picture.Width = source.width();
    picture.Height = source.height();
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) picture.Pixels.push_back(source.pixel(x, y));
    const TPicture enlarged = EnlargedPicture(picture, static_cast<int>(size));
    QImage scaled(enlarged.Width, enlarged.Height, QImage::Format_ARGB32);
    for (int y = 0; y < scaled.height(); ++y)
        std::memcpy(scaled.scanLine(y), &enlarged.Pixels[static_cast<std::size_t>(y * enlarged.Width)],
                    sizeof(QRgb) * static_cast<std::size_t>(enlarged.Width));

    QImageWriter writer(output, "PNG");
    if (!writer.write(scaled))
        return Fail("cannot write " + output.toStdString() + ": " + writer.errorString().toStdString());
    return EXIT_SUCCESS;
}
