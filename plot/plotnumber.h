#pragma once

#include <QString>

// The plot's one way of writing a number: plain decimals from 0.001 up to
// below 100000, otherwise a mantissa and a power of ten as "1.5e5" (no plus
// sign, no leading zero in the exponent); trailing zeros are left off.
// `digits` significant digits; empty for a value that is not finite.
QString plotNumber(double v, int digits = 3);
// The same in the power-of-ten style whatever the size ("0" for zero).
QString plotNumberExponent(double v, int digits);

// How the tick labels of one axis are written: plain decimals when every
// label of the axis fits them, otherwise all in the power-of-ten style, with
// as many digits as tell neighbouring ticks `step` apart.
struct TickFormat {
    bool exponent = false;
    int decimals = 0;
    double step = 1;
    QString text(double v) const;
};
TickFormat tickFormat(double step, double largest);
// The labels of decade ticks from 10^lo to 10^hi: plain when all fit.
TickFormat decadeFormat(int lo, int hi);
