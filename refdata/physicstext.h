#pragma once

#include <QCoreApplication>

// Messages of the physics and the sample files, read in the window's
// language (English where no catalogue is installed, as in norvex-calc).
// Their own context: the catalogue keeps them apart from the window's
// texts, and code below the window never names the window.
inline QString physicsText(const char *source)
{
    return QCoreApplication::translate("Physics", source);
}
