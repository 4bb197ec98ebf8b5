#pragma once

#include <QCoreApplication>

// Messages of the physics and the sample files, read in the window's
// language (English where no catalogue is installed, as in norvex-calc).
inline QString physicsText(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}
