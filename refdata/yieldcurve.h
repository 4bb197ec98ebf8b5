#pragma once

#include <QString>

// Fills values[0 .. count-1] from a yield-curve file ("Z yield" lines, "#"
// comments); indices without a line stay 0.
void loadYieldCurve(double *values, int count, const QString &path);
