// The sample for a wanted edge step or mu t.
#include "document/sampledocument.h"

#include "document/documenthelpers.h"
#include "absorption/numberformat.h"
#include "refdata/physicstext.h"

#include <cmath>

namespace sampledoc {

// Whether a wanted value still describes the sample, to the digits shown (a
// binder's slope across the edge moves the step by 1e-4).
bool meetsWanted(double got, double wanted)
{
    return std::isfinite(got) && std::fabs(got - wanted) <= 1e-3 * std::fabs(wanted);
}
} // namespace sampledoc

using sampledoc::meetsWanted;

QString SampleDocument::solveEdgeStep(double wanted)
{
    // A wanted mu t the sample meets is kept: the binder follows the new
    // target amount (the binder does not change the edge step).
    // (From the calculator: within a batch the results would be worked out
    // for a sample about to change.)
    const bool keepMuT = meetsWanted(shownMuT(), in.wantedMuT);
    in.wantedEdgeStep = wanted;
    SampleState &s = calc.sample;
    const SampleState was = s;
    if (calc.target.valid && !s.film && !std::isfinite(s.tgtPerArea) && wanted > 0) {
        // A thickness without a density is no amount: a weight to scale stands in.
        s.tgtWeight = 0.001;
        s.bndWeight = kNaN;
        s.cylThick = kNaN;
        fillUnknownWeights();
        calc.recomputeFromWeights();
    }
    const double step = calc.edgeStep();
    QString why;
    if (calc.target.valid && wanted > 0 && step > 0 && std::isfinite(step) && !std::isfinite(s.cylThick)
        && std::isfinite(s.tgtWeight)) {
        // No density, so no thickness: the edge step grows with the amount at
        // fixed ratio, and the weights carry it.
        fillUnknownWeights();
        if (!(std::fabs(s.tgtWeight * (wanted / step) * 1000) <= kLargestNumber)) { // mg
            why = physicsText("The wanted \u0394\u03bct %1 is too large: no amount of the sample gives it")
                      .arg(formatResult(wanted));
        } else {
            s.tgtWeight *= wanted / step;
            if (!s.film) // a film's step is its own: the base stays
                s.bndWeight *= wanted / step;
            calc.recomputeFromWeights();
        }
    } else {
        why = calc.wantedEdgeStepProblem(wanted);
        if (why.isEmpty())
            calc.applyWantedEdgeStep(wanted);
    }
    if (!why.isEmpty())
        s = was;
    if (why.isEmpty() && keepMuT && calc.wantedMuTProblem(in.wantedMuT).isEmpty())
        calc.applyWantedMuT(in.wantedMuT);
    syncInputs();
    compute();
    return why;
}

QString SampleDocument::solveMuT(double wanted)
{
    in.wantedMuT = wanted;
    fillUnknownWeights();
    const QString why = calc.wantedMuTProblem(wanted);
    if (why.isEmpty())
        calc.applyWantedMuT(wanted);
    syncInputs();
    compute();
    return why;
}
