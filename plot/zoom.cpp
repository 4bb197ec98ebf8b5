#include "plot/zoom.h"

#include <algorithm>
#include <cmath>

int rangeDecimals(double start, double end)
{
    const double width = std::fabs(end - start);
    if (!(width > 0) || !std::isfinite(width))
        return 3;
    // A double carries about 15 digits: more decimals add nothing.
    const int needed = int(std::ceil(-std::log10(width))) + 2;
    return std::clamp(needed, 3, 15);
}
