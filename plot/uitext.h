#pragma once

#include <QCoreApplication>

// The window's texts, the plot's among them, share one translation context.
inline QString uiText(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}
