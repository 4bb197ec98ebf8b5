#pragma once

#include <QString>
#include <QStringRef>
#include <cmath>
#include <limits>

namespace norvex {

// "Not known": what a result is where the physics has no answer.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Locale-independent number from a data or form field; anything that is not a
// finite decimal number (empty, "=", words, "inf", "nan") reads as 0.
inline double readNumber(const QStringRef &field)
{
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

inline double readNumber(const QString &field)
{
    return readNumber(QStringRef(&field));
}

// Base-10 integer; "26.0" or a word reads as 0.
inline int readInteger(const QStringRef &field)
{
    bool ok = false;
    const int v = field.toInt(&ok, 10);
    return ok ? v : 0;
}

inline int readInteger(const QString &field)
{
    return readInteger(QStringRef(&field));
}

} // namespace norvex
