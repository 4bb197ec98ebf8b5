#include "app/programinfo.h"

#include <QFile>

#include <cstdio>
#include <cstring>

QString norvexVersion()
{
    return QStringLiteral(NORVEX_VERSION);
}

QString dataXraylibVersion()
{
    // One line, "xraylib 4.0.0", written by norvex_gen_refdata.
    QFile f(QStringLiteral(":/DataVersion.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    const QString prefix = QStringLiteral("xraylib ");
    return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
}

QString versionText(const QString &program)
{
    const QString xraylib = dataXraylibVersion();
    return QStringLiteral("%1 %2\n").arg(program, norvexVersion())
        + (xraylib.isEmpty() ? QStringLiteral("Reference data: the xraylib release is not recorded\n")
                             : QStringLiteral("Reference data generated from xraylib %1\n").arg(xraylib));
}

QString windowUsage()
{
    return QStringLiteral(
        "Usage: norvex [-e | -j] [QT OPTION...]\n"
        "Prepares samples for X-ray absorption measurements, in a window.\n"
        "Type formulas, weights, ratios, densities or a wanted edge step into the form and\n"
        "every other quantity follows: the weights of a tablet with a binder or the\n"
        "thickness of a film for an edge step of about 1, the mu t curve, and the spectrum\n"
        "an energy-dispersive detector will see in fluorescence. norvex-calc computes the\n"
        "same without a display.\n"
        "\n"
        "Options:\n"
        "  -e                English interface\n"
        "  -j                Japanese interface (the default); the last of -e and -j counts\n"
        "  -platform NAME    the display to use (xcb, wayland, offscreen), one of Qt's own\n"
        "                    options, which are all accepted\n"
        "  -h, --help        print this help and exit\n"
        "  --version         print the version and the xraylib release of the reference\n"
        "                    data, then exit\n"
        "A program whose path contains \"Norvexe\" always starts in English.\n"
        "\n"
        "Files:\n"
        "  Dens.dat          densities typed in the window, in the working directory\n"
        "  ~/.local/share/Norvex/Norvex/Dens.dat\n"
        "                    your own density table, read in every working directory\n"
        "  ~/.config/Norvex/Norvex.conf\n"
        "                    the window's size and place, and the recent samples\n"
        "\n"
        "Exit status:\n"
        "  0                 the window was closed\n"
        "  2                 no display was found (none of DISPLAY, WAYLAND_DISPLAY and\n"
        "                    QT_QPA_PLATFORM is set)\n");
}

std::optional<int> answerWindowInfoOption(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        QString text;
        if (std::strcmp(argv[i], "--version") == 0)
            text = versionText(QStringLiteral("norvex"));
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            text = windowUsage();
        else
            continue;
        const QByteArray bytes = text.toUtf8();
        const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
        return std::fflush(stdout) == 0 && written ? 0 : 2;
    }
    return std::nullopt;
}
