#include "absorption/sample.h"

#include <cmath>

namespace {
// bndPerTgt, tgtPerArea and both ratios from the weights.
void amountsFromWeights(SampleState &s, double mt, double mb, bool binderValid, double area)
{
    const double wt = s.tgtWeight;
    const double wb = binderValid ? s.bndWeight : 0.0;
    const double mtMoles = wt / mt;
    const double mbMoles = binderValid ? wb / mb : 0.0;
    s.bndPerTgt = binderValid ? mt / mb * wb / wt : 0.0;
    s.tgtPerArea = mtMoles / area;
    // Weights not known (a formula without a density left none at the
    // thickness) say nothing of the ratio: the one typed stays, or a typed
    // thickness or ratio could never make a whole sample again.
    if (!(std::isfinite(wt) && std::isfinite(wb) && wt + wb > 0))
        return;
    s.tgtBndMolR = mtMoles / (mbMoles + mtMoles) * 100;
    s.tgtBndWtR = wt / (wb + wt) * 100;
}

// One layer of a film: its weight gives its thickness at its density, or the
// thickness the weight; where the one meant is unknown (no density), the
// other stays and gives it. No weight takes no room, whatever the density.
void layer(double &weight, double &thick, double density, double area, bool byWeight)
{
    if (byWeight ? std::isfinite(weight) : !std::isfinite(thick))
        thick = weight == 0 ? 0.0 : weight / density / area;
    else
        weight = density * thick * area;
}

double layers(SampleState &s, double mt, double mb, bool baseValid, bool byWeight)
{
    const double area = tabletArea(s.cylDiam);
    layer(s.tgtWeight, s.cylThick, s.tgtDens, area, byWeight);
    if (baseValid)
        layer(s.bndWeight, s.baseThick, s.bndDens, area, byWeight);
    else if (!byWeight)
        s.bndWeight = 0;
    amountsFromWeights(s, mt, mb, baseValid, area);
    return area * (s.cylThick + (baseValid ? s.baseThick : 0.0));
}
} // namespace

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
    if (s.film) {
        layers(s, mt, mb, mb > 0, false);
        return;
    }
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
    if (s.film)
        return layers(s, mt, mb, binderValid, true);
    const double area = tabletArea(s.cylDiam);
    amountsFromWeights(s, mt, mb, binderValid, area);
    const double wt = s.tgtWeight;
    const double wb = binderValid ? s.bndWeight : 0.0;
    // No binder takes no room, whatever its density field says (0/0 otherwise).
    const double volume = wt / s.tgtDens + (wb == 0 ? 0.0 : wb / s.bndDens);
    s.cylThick = volume / area;
    return volume;
}

void recomputeBaseFromRatio(SampleState &s, double mt, double mb)
{
    // The ratio stays as typed rather than as the weights give it back.
    const double mol = s.tgtBndMolR, wt = s.tgtBndWtR;
    s.bndWeight = (100 - mol) / mol * s.tgtWeight * mb / mt;
    recomputeFromWeights(s, mt, mb, mb > 0);
    s.tgtBndMolR = mol;
    s.tgtBndWtR = wt;
}

double binderForMuT(double wantedMuT, double tgtPerArea, double muT, double muB)
{
    return (wantedMuT - tgtPerArea * muT) / (tgtPerArea * muB);
}
