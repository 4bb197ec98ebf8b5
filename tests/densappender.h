#pragma once

#include <QString>

// The lines that dens_appender writes, known to the test that checks them.
inline QString appenderName(const QString &tag, int i, int padding)
{
    return QStringLiteral("%1%2").arg(tag).arg(i, 5, 10, QLatin1Char('0'))
        + QString(padding, QLatin1Char('x'));
}

inline QString appenderDensity(int i)
{
    return QString::number(1.0 + i / 1000.0, 'f', 3);
}
