// Saves a picture of the X screen, or of one window when its id is given:
//   norvex_screenshot <file.png> [window id]
// (the end-to-end run has no other screenshot tool).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3 || !app.primaryScreen())
        return 2;
    const WId window = argc == 3 ? WId(QByteArray(argv[2]).toULongLong()) : 0;
    return app.primaryScreen()->grabWindow(window).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
