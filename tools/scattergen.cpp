#include "tools/scattergen.h"

#include "tools/refgen.h"

#include <xraylib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace refgen {

namespace {

constexpr int kLastZ = 98;
// x from 0.005 to 30 1/A (180 degrees at 370 keV), 32 nodes a decade, after
// a node at 0: log-log interpolation between nodes stays within 0.3 % of
// xraylib for F and S (of Z / 5 where they are smaller).
constexpr double kLowX = 0.005;
constexpr double kHighX = 30;
constexpr int kPerDecade = 32;

std::vector<double> grid()
{
    std::vector<double> x{0.0};
    const int n = int(std::lround(std::log10(kHighX / kLowX) * kPerDecade));
    for (int i = 0; i <= n; ++i)
        x.push_back(std::stod(num(kLowX * std::pow(10.0, double(i) / kPerDecade), 6)));
    return x;
}

// pz (atomic units) where the total Compton profile falls to half its peak.
double profileFwhm(int z)
{
    const double peak = ComptonProfile(z, 0, nullptr);
    if (!(peak > 0))
        return 0;
    double lo = 0, hi = 100;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (ComptonProfile(z, mid, nullptr) > 0.5 * peak ? lo : hi) = mid;
    }
    return 2 * 0.5 * (lo + hi);
}

} // namespace

std::string scatteringText()
{
    const std::vector<double> x = grid();
    std::string out =
        "# Scattering data from xraylib. Row x: the grid of x = sin(theta/2)/lambda (1/A). Element "
        "rows: Z, symbol, density (g/cm3), FWHM of the Compton profile J(pz) (atomic units), then "
        "F(x) (FF_Rayl) and S(x) (SF_Compt) at every x\r\n";
    out += "x";
    for (double v : x)
        out += "," + num(v);
    out += "\r\n";
    for (int z = 1; z <= kLastZ; ++z) {
        char *symbol = AtomicNumberToSymbol(z, nullptr);
        out += std::to_string(z) + "," + (symbol ? symbol : "") + "," + num(ElementDensity(z, nullptr)) + ","
               + num(profileFwhm(z));
        xrlFree(symbol);
        // Far out, where F^2 is negligible, xraylib's F of a few elements dips
        // just below 0 (-1e-3 at most): 0 there.
        for (double v : x)
            out += "," + num(std::max(0.0, FF_Rayl(z, v, nullptr)));
        for (double v : x)
            out += "," + num(v > 0 ? std::max(0.0, SF_Compt(z, v, nullptr)) : 0.0);
        out += "\r\n";
    }
    return out;
}

} // namespace refgen
