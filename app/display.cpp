#include "app/display.h"

#include <QtGlobal>

#include <cstring>

const char *const kNoDisplayMessage =
    "norvex needs a display (DISPLAY or WAYLAND_DISPLAY); for headless use run norvex-calc\n";

bool displayAvailable(int argc, const char *const *argv)
{
#ifdef Q_OS_LINUX
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
#else
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    return true; // Windows and macOS always have their own
#endif
}
