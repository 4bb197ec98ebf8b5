#include "fluorescence/detector.h"

#include "refdata/xraydatabase.h"

#include <algorithm>
#include <cmath>

namespace {
// Photoabsorption where the table has it, total attenuation otherwise.
double photo(const ElementRecord &el, double energyKeV)
{
    return el.precise.present ? photoAbsorption(el, energyKeV) : massAbsorption(el, energyKeV);
}

// Fano factor and energy per electron-hole pair of the cooled crystals.
constexpr double kSiFano = 0.118, kSiPairKeV = 3.65e-3;
constexpr double kGeFano = 0.12, kGePairKeV = 2.96e-3;

// Rate-weighted mean energy and summed rate of the K lines whose names start
// with `prefix` ("" for all).
void kGroup(const ElementRecord &el, const char *prefix, double &energy, double &rate)
{
    double weighted = 0;
    rate = 0;
    for (const EmissionLine &l : el.linesByShell[0]) {
        if (!(l.energy > 0) || !(l.rate > 0) || !l.name.startsWith(QLatin1String(prefix)))
            continue;
        rate += l.rate;
        weighted += l.rate * l.energy;
    }
    energy = rate > 0 ? weighted / rate : 0;
}
} // namespace

Detector makeDetector(const DetectorFields &f, double fixedFwhmKeV, const ElementRecord *be, double beDensity,
                      const ElementRecord *crystal, double crystalDensity)
{
    Detector d;
    d.fixedFwhm = fixedFwhmKeV;
    d.fwhmAuto = f.fwhmAuto;
    d.noiseFwhm = f.noiseFwhmKeV;
    const bool ge = f.material == DetectorMaterial::Ge;
    d.fano = ge ? kGeFano : kSiFano;
    d.pairEnergy = ge ? kGePairKeV : kSiPairKeV;
    if (be && f.windowUm > 0) {
        d.window = be;
        d.windowPerArea = std::max(0.0, beDensity * f.windowUm * 1e-4);
    }
    if (!crystal)
        return d;
    d.crystal = crystal;
    d.crystalPerArea = std::max(0.0, crystalDensity * f.crystalMm * 0.1);
    d.kEdge = edgeEnergyAt(*crystal, 0);
    d.kYield = std::max(0.0, crystal->yieldByShell[0].value);
    if (ge) {
        kGroup(*crystal, "Ka", d.escapeEnergy[0], d.escapeShare[0]);
        kGroup(*crystal, "Kb", d.escapeEnergy[1], d.escapeShare[1]);
        d.escapeName[0] = "Ka";
        d.escapeName[1] = "Kb";
        d.escapeCount = 2;
    } else {
        // Si Kb is a few per cent of its K emission and 0.1 keV from Ka: one
        // escape line at Ka for all of it.
        double unused = 0;
        kGroup(*crystal, "Ka", d.escapeEnergy[0], unused);
        kGroup(*crystal, "", unused, d.escapeShare[0]);
        d.escapeShare[0] = d.escapeShare[0] > 0 ? 1.0 : 0.0;
        d.escapeName[0] = "Ka";
        d.escapeCount = 1;
    }
    return d;
}

double Detector::efficiency(double e) const
{
    double eff = 1;
    if (window)
        eff *= std::exp(-windowPerArea * massAbsorption(*window, e));
    if (crystal)
        eff *= -std::expm1(-crystalPerArea * photo(*crystal, e));
    return std::isfinite(eff) ? eff : 0.0;
}

double Detector::escapeFraction(int i, double e) const
{
    if (!crystal || i < 0 || i >= escapeCount || !(e > kEdge) || !(escapeEnergy[i] > 0))
        return 0;
    // Without shell cross sections the K shell's share is unknown.
    if (!crystal->precise.present)
        return 0;
    const double tau = photoAbsorption(*crystal, e);
    const double tauK = shellPhotoAbsorption(*crystal, 0, e);
    const double tauLine = photoAbsorption(*crystal, escapeEnergy[i]);
    if (!(tau > 0) || !(tauLine > 0))
        return 0;
    const double ratio = tauLine / tau;
    const double f = 0.5 * kYield * escapeShare[i] * (tauK / tau) * (1 - ratio * std::log1p(1 / ratio));
    return std::isfinite(f) && f > 0 ? f : 0.0;
}

double Detector::fwhm(double e) const
{
    if (!fwhmAuto)
        return fixedFwhm;
    // 2.355 = 2 sqrt(2 ln 2): the FWHM of a Gaussian of that variance.
    return std::sqrt(noiseFwhm * noiseFwhm + 2.355 * 2.355 * pairEnergy * fano * std::max(e, 0.0));
}
