// Renders the SVG icon into the PNG sizes of the hicolor icon theme:
//   norvex_iconrender ICON.svg OUTPUT-DIR SIZE...   (writes SIZExSIZE/apps/norvex.png)
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

// Loads the SVG once, then redraws it from the vectors for each requested size. The first size
// that fails ends the run with status 1, leaving icons already written in place.
int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUTPUT-DIR SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Both %2 markers take the size, so 48 gives OUTPUT-DIR/48x48/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show wherever the drawing is
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        // atoi gives 0 for non-numeric text, so such an argument stops here before a directory is
        // made.
        if (size <= 0 || !QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/norvex.png"))) {
            std::fprintf(stderr, "%s: cannot write the %s pixel icon\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
