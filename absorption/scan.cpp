#include "absorption/scan.h"

#include "absorption/composition.h"

#include <cmath>

ScanRange scanRange(double s, double e)
{
    // Backwards ranges are swapped and a negative start becomes 0; so "-3" to
    // "-5" runs from 0 down to -3.
    ScanRange r;
    if (s > e) {
        r.lo = e < 0 ? 0 : e;
        r.hi = s;
    } else {
        r.lo = s < 0 ? 0 : s;
        r.hi = e;
    }
    r.usable = r.lo != r.hi;
    return r;
}

double sampleMuT(const Composition &target, const Composition &binder, double tgtPerArea,
                 double bndPerTgt, double energyKeV)
{
    double t = 0, b = 0; // nothing absorbs at an energy without a finite wavelength
    if (energyKeV > 0) {
        const double lnE = std::log(energyKeV); // once for both materials
        t = target.absorption(energyKeV, lnE);
        b = binder.absorption(energyKeV, lnE);
    }
    return tgtPerArea * (t + bndPerTgt * b);
}

void scanSample(const ScanRange &range, const Composition &target, const Composition &binder,
                double tgtPerArea, double bndPerTgt, double *energies, double *muT, double &muTMin,
                double &muTMax)
{
    muTMin = 1e200;
    muTMax = -1e200;
    const double step = (range.hi - range.lo) / (kScanPoints - 1);
    for (int i = 0; i < kScanPoints; ++i) {
        const double e = step * i + range.lo;
        const double v = sampleMuT(target, binder, tgtPerArea, bndPerTgt, e);
        muT[i] = v;
        if (v > muTMax)
            muTMax = v;
        if (v < muTMin)
            muTMin = v;
        energies[i] = e;
    }
}
