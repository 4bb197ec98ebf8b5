#include "plot/plotnumber.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPlainLowest = -3; // 0.001
constexpr int kPlainHighest = 4; // 99999

// `v` rounded to `digits` significant digits, and its power of ten.
double rounded(double v, int digits, int &power)
{
    power = int(std::floor(std::log10(std::fabs(v))));
    const double unit = std::pow(10.0, power - digits + 1);
    const double r = std::round(v / unit) * unit;
    // 9.996 to three digits is 10.0: one power up.
    if (std::fabs(r) >= std::pow(10.0, power + 1))
        ++power;
    return r;
}

QString withoutTrailingZeros(QString s)
{
    if (!s.contains(QLatin1Char('.')))
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}
} // namespace

QString plotNumberExponent(double v, int digits)
{
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    digits = std::clamp(digits, 1, 15);
    int power = 0;
    const double r = rounded(v, digits, power);
    const double mantissa = r / std::pow(10.0, power);
    return withoutTrailingZeros(QString::number(mantissa, 'f', digits - 1)) + QLatin1Char('e')
           + QString::number(power);
}

QString plotNumber(double v, int digits)
{
    // Not finite or zero: written alike either way.
    if (!std::isfinite(v) || v == 0)
        return plotNumberExponent(v, digits);
    digits = std::clamp(digits, 1, 15);
    int power = 0;
    const double r = rounded(v, digits, power);
    if (power < kPlainLowest || power > kPlainHighest)
        return plotNumberExponent(v, digits);
    return withoutTrailingZeros(QString::number(r, 'f', std::max(0, digits - 1 - power)));
}

TickFormat tickFormat(double step, double largest)
{
    TickFormat f;
    if (!(step > 0) || !std::isfinite(step))
        return f;
    f.step = step;
    const int stepPower = int(std::floor(std::log10(step) + 1e-9));
    const double top = std::fabs(largest);
    f.exponent = stepPower < kPlainLowest || (std::isfinite(top) && top >= std::pow(10.0, kPlainHighest + 1));
    f.decimals = std::clamp(-stepPower, 0, 12);
    return f;
}

TickFormat decadeFormat(int lo, int hi)
{
    TickFormat f;
    f.exponent = lo < kPlainLowest || hi > kPlainHighest;
    f.decimals = std::clamp(-lo, 0, 12);
    f.step = std::pow(10.0, lo);
    return f;
}

QString TickFormat::text(double v) const
{
    if (!std::isfinite(v))
        return QString();
    // A tick a rounding step off zero is zero.
    if (std::fabs(v) < 1e-9 * step)
        return QStringLiteral("0");
    if (!exponent)
        return withoutTrailingZeros(QString::number(v, 'f', decimals));
    // Digits down to the step's: 1.25e5 between 1.2e5 and 1.3e5.
    const int power = int(std::floor(std::log10(std::fabs(v)) + 1e-9));
    const int stepPower = int(std::floor(std::log10(step) + 1e-9));
    return plotNumberExponent(v, std::max(1, power - stepPower + 1));
}
