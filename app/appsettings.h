#pragma once

#include <QSettings>

// The program's own settings (recent samples, window geometry).
inline QSettings appSettings()
{
    return QSettings(QStringLiteral("Norvex"), QStringLiteral("Norvex"));
}
