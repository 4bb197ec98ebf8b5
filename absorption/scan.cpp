#include "absorption/scan.h"

#include "absorption/composition.h"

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
    return tgtPerArea * (target.absorption(energyKeV) + bndPerTgt * binder.absorption(energyKeV));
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
