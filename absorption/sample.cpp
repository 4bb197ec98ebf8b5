#include "absorption/sample.h"

double tabletArea(double diameterCm)
{
    return 3.1415926535 * diameterCm * diameterCm * 0.25;
}

double molToWeightPercent(double x, double mt, double mb)
{
    return x * 100 * mt / ((100 - x) * mb + mt * x);
}

double weightToMolPercent(double x, double mt, double mb)
{
    return (x / mt) * 100 / ((100 - x) / mb + x / mt);
}

void recomputeWeights(SampleState &s, double mt, double mb)
{
    const double r = (100 - s.tgtBndMolR) / s.tgtBndMolR;
    s.bndPerTgt = r;
    // Moles of target per cm3 when the volumes of target and binder add.
    const double n = (s.bndDens == 0 || r == 0)
        ? s.tgtDens / mt
        : s.tgtDens * s.bndDens / (s.bndDens * mt + r * s.tgtDens * mb);
    s.tgtPerArea = n * s.cylThick;
    s.tgtWeight = mt * s.tgtPerArea * tabletArea(s.cylDiam);
    s.bndWeight = r * s.tgtWeight * mb / mt;
}

double recomputeFromWeights(SampleState &s, double mt, double mb, bool binderValid)
{
    const double wt = s.tgtWeight;
    const double wb = binderValid ? s.bndWeight : 0.0;
    const double mtMoles = wt / mt;
    const double mbMoles = binderValid ? wb / mb : 0.0;
    s.bndPerTgt = binderValid ? mt / mb * wb / wt : 0.0;
    const double area = tabletArea(s.cylDiam);
    s.tgtPerArea = mtMoles / area;
    s.tgtBndMolR = mtMoles / (mbMoles + mtMoles) * 100;
    s.tgtBndWtR = wt / (wb + wt) * 100;
    // No binder takes no room, whatever its density field says (0/0 otherwise).
    const double volume = wt / s.tgtDens + (wb == 0 ? 0.0 : wb / s.bndDens);
    s.cylThick = volume / area;
    return volume;
}

double binderForMuT(double wantedMuT, double tgtPerArea, double muT, double muB)
{
    return (wantedMuT - tgtPerArea * muT) / (tgtPerArea * muB);
}
