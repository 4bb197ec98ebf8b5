#pragma once

class Composition;

constexpr int kScanPoints = 2000;

// The energies a scan runs over, from the two range fields: swapped when given
// backwards, and a negative start replaced by 0. Not usable when both ends
// coincide.
struct ScanRange {
    double lo = 0;
    double hi = 0;
    bool usable = false;
};
ScanRange scanRange(double start, double end);

// mu t of the sample at energy E: N (target + r binder), N moles of target
// formula units per cm2, r binder units per target unit.
double sampleMuT(const Composition &target, const Composition &binder, double tgtPerArea,
                 double bndPerTgt, double energyKeV);

// Fills kScanPoints energies from lo to hi and the sample's mu t at each, and
// the extremes over them (non-finite values take no part in the extremes).
void scanSample(const ScanRange &range, const Composition &target, const Composition &binder,
                double tgtPerArea, double bndPerTgt, double *energies, double *muT, double &muTMin,
                double &muTMax);
