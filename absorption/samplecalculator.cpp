#include "absorption/samplecalculator.h"

#include "absorption/scan.h"
#include "absorption/numberformat.h"
#include "absorption/numbertext.h"
#include "refdata/crosssections.h"
#include "refdata/xraydatabase.h"
#include "refdata/physicstext.h"

#include <QCoreApplication>

#include <cmath>

bool SampleCalculator::setTargetFormula(const QString &formula, double molPercent)
{
    const QString display = target.buildFromFormula(formula, *db);
    if (display == targetDisplay)
        return false;
    targetDisplay = display;
    molToWeightPercent(molPercent);
    recomputeWeights();
    return true;
}

void SampleCalculator::setBinderFormula(const QString &formula, double molPercent)
{
    binderDisplay = binder.buildFromFormula(formula, *db);
    molToWeightPercent(molPercent);
    recomputeWeights();
}

bool SampleCalculator::molToWeightPercent(double molPercent)
{
    if (!target.valid || !binder.valid)
        return false;
    sample.tgtBndMolR = molPercent;
    sample.tgtBndWtR = ::molToWeightPercent(molPercent, target.molarMass(), binder.molarMass());
    return true;
}

bool SampleCalculator::weightToMolPercent(double weightPercent)
{
    if (!target.valid || !binder.valid)
        return false;
    sample.tgtBndWtR = weightPercent;
    sample.tgtBndMolR = ::weightToMolPercent(weightPercent, target.molarMass(), binder.molarMass());
    return true;
}

bool SampleCalculator::recomputeWeights()
{
    if (!target.valid)
        return false;
    ::recomputeWeights(sample, target.molarMass(), binder.molarMass());
    return true;
}

bool SampleCalculator::recomputeFromWeights()
{
    if (!target.valid)
        return false;
    ::recomputeFromWeights(sample, target.molarMass(), binder.molarMass(), binder.valid);
    return true;
}

bool SampleCalculator::recomputeBaseFromRatio()
{
    if (!target.valid)
        return false;
    ::recomputeBaseFromRatio(sample, target.molarMass(), binder.molarMass());
    return true;
}

bool SampleCalculator::usableEdge(int term, int edge) const
{
    if (!target.valid || term < 0 || term >= int(target.terms.size()) || edge < 0
        || edge >= kPreciseEdgeCount)
        return false;
    const double e = edgeEnergyAt(*target.terms[size_t(term)].element, edge);
    return e >= kDataLowKeV && e <= kDataHighKeV;
}

int SampleCalculator::firstTermWithEdge(int edge) const
{
    for (int t = 0; t < int(target.terms.size()); ++t)
        if (usableEdge(t, edge))
            return t;
    return -1;
}

bool SampleCalculator::selectEdge(int term, int edge)
{
    if (!usableEdge(term, edge))
        return false;
    calcPointE = edgeEnergyAt(*target.terms[size_t(term)].element, edge);
    return true;
}

bool SampleCalculator::applyWantedEdgeStep(double wanted)
{
    if (!wantedEdgeStepProblem(wanted).isEmpty())
        return false;
    const double step = edgeStep();
    // The edge step is proportional to the thickness at fixed ratio and densities.
    sample.cylThick = sample.cylThick * wanted / step;
    recomputeWeights();
    return true;
}

bool SampleCalculator::applyWantedMuT(double wanted)
{
    if (!wantedMuTProblem(wanted).isEmpty())
        return false;
    if (!binder.valid) {
        // The target alone: mu t grows with its amount, so the amount (the
        // thickness, or the weight where no density gives one) is scaled.
        const double f = wanted / muTAbove();
        if (!std::isfinite(sample.tgtPerArea)) {
            // No amount known (a thickness without a density): the weight
            // needs only mu/rho and the area; the thickness stays unknown.
            sample.tgtWeight = weightForMuT(wanted);
            recomputeFromWeights();
        } else if (std::isfinite(sample.cylThick)) {
            sample.cylThick *= f;
            recomputeWeights();
        } else {
            sample.tgtWeight *= f;
            recomputeFromWeights();
        }
        return true;
    }
    const double e = calcPointE + kEdgeOffset;
    const double r = binderForMuT(wanted, sample.tgtPerArea, target.absorption(e),
                                  binder.absorption(e));
    if (r < 0)
        return false;
    sample.bndWeight = r * binder.molarMass() / target.molarMass() * sample.tgtWeight;
    recomputeFromWeights();
    return true;
}

namespace {
// An amount in the file's units (mm, mg) no field or file takes (kLargestNumber).
bool holdable(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kLargestNumber;
}

QString tooMuchMuT(double wanted)
{
    return physicsText("The wanted \u03bct %1 is too large: no amount of the sample gives it").arg(formatResult(wanted));
}
} // namespace

QString SampleCalculator::wantedEdgeStepProblem(double wanted) const
{
    if (!target.valid)
        return physicsText("Enter a target formula first");
    if (!(wanted > 0))
        return physicsText("The wanted \u0394\u03bct must be above 0");
    const double step = edgeStep();
    if (!(step > 0) || !std::isfinite(step))
        return physicsText("No edge at the calculation point: choose an element and edge");
    if (!(sample.cylThick > 0) || !std::isfinite(sample.cylThick))
        return physicsText("The sample has no thickness to scale");
    if (!holdable(sample.cylThick * wanted / step * 10)) // mm
        return physicsText("The wanted \u0394\u03bct %1 is too large: no thickness gives it").arg(formatResult(wanted));
    return QString();
}

double SampleCalculator::weightForMuT(double wanted) const
{
    return wanted / target.absorption(calcPointE + kEdgeOffset) * target.molarMass() * tabletArea(sample.cylDiam);
}

QString SampleCalculator::wantedMuTProblem(double wanted) const
{
    if (!target.valid)
        return physicsText("Enter a target formula first");
    if (!binder.valid) {
        if (!(wanted > 0))
            return physicsText("The wanted \u03bct must be above 0");
        const double own = muTAbove();
        const bool byThickness = std::isfinite(sample.cylThick);
        const double amount = byThickness ? sample.cylThick : sample.tgtWeight;
        if (!std::isfinite(sample.tgtPerArea)) {
            const double weight = weightForMuT(wanted);
            if (!(weight > 0) || !std::isfinite(weight))
                return physicsText("The sample has no diameter or does not absorb here: no weight gives this \u03bct");
            if (!holdable(weight * 1000)) // mg
                return tooMuchMuT(wanted);
            return QString();
        }
        if (!(own > 0) || !std::isfinite(own) || !(amount > 0) || !std::isfinite(amount))
            return physicsText("The sample has no thickness to scale");
        if (!holdable(amount * wanted / own * (byThickness ? 10 : 1000))) // mm or mg
            return tooMuchMuT(wanted);
        return QString();
    }
    const double e = calcPointE + kEdgeOffset;
    const double own = sample.tgtPerArea * target.absorption(e);
    if (wanted < own)
        return physicsText("The wanted \u03bct %1 is below the target's own %2").arg(formatResult(wanted), formatResult(own));
    const double r = binderForMuT(wanted, sample.tgtPerArea, target.absorption(e), binder.absorption(e));
    if (!holdable(r * binder.molarMass() / target.molarMass() * sample.tgtWeight * 1000)) { // mg
        // A binder that absorbs reaches any mu t, but not in a weight one can have.
        if (binder.absorption(e) > 0 && sample.tgtPerArea > 0)
            return tooMuchMuT(wanted);
        return physicsText("The binder does not absorb here: no binder weight gives this \u03bct");
    }
    return QString();
}

double SampleCalculator::muT(double energyKeV) const
{
    return sampleMuT(target, binder, sample.tgtPerArea, sample.bndPerTgt, energyKeV);
}

double SampleCalculator::edgeStep() const
{
    const double below = calcPointE - kEdgeOffset, above = calcPointE + kEdgeOffset;
    if (sample.film)
        return sample.tgtPerArea * (target.absorption(above) - target.absorption(below));
    return muT(above) - muT(below);
}

double SampleCalculator::volumeCm3() const
{
    const bool base = sample.film && binder.valid;
    return tabletArea(sample.cylDiam) * (sample.cylThick + (base ? sample.baseThick : 0.0));
}

double SampleCalculator::totalWeight() const
{
    return sample.tgtWeight + (binder.valid ? sample.bndWeight : 0.0);
}
