#include "fluorescence/fxafscheck.h"

#include "absorption/composition.h"
#include "absorption/sample.h"
#include "absorption/samplecalculator.h"
#include "refdata/xraydatabase.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Bisection steps: far below the 3 digits shown.
constexpr int kBisections = 60;
// Doublings of the target weight before any amount counts as keeping it.
constexpr int kDoublings = 60;

// The edge of `el` at the calculation point: within the offset the edge step
// is read at, the point is on it (the form shows 4 decimals of keV).
int edgeAt(const ElementRecord &el, double e)
{
    for (int k = 0; k < kPreciseEdgeCount; ++k)
        if (edgeEnergyAt(el, k) > 0 && std::fabs(edgeEnergyAt(el, k) - e) < SampleCalculator::kEdgeOffset)
            return k;
    return -1;
}

// The strongest line filling a vacancy of edge k (shell slot k).
const EmissionLine *strongestEdgeLine(const ElementRecord &el, int k)
{
    if (k < 0 || k >= kShellSlots)
        return nullptr;
    const EmissionLine *best = nullptr;
    for (const EmissionLine &l : el.linesByShell[k])
        if (l.energy > 0 && std::isfinite(l.rate) && (!best || l.rate > best->rate))
            best = &l;
    return best;
}

// The sample's absorption at the check's two energies for one amount of
// target (N target formula moles per cm2, r binder units per target unit).
// A film's fluorescence leaves from the front, towards beam and detector:
// the base behind it absorbs none of it, so the film is judged alone.
struct Factors {
    double muT = 0, muTFluo = 0, edgeMuT = 0, x = 0, a = 0, amplitude = 0;
    bool finite() const
    {
        return std::isfinite(x) && std::isfinite(a) && std::isfinite(amplitude) && x > 0 && edgeMuT > 0;
    }
};

struct Evaluator {
    const Composition &target;
    const Composition &binder;
    int z;    // the absorber's atomic number
    int edge;
    double e, ef, sinIn, sinOut;
    bool film;

    Factors at(double n, double r) const
    {
        if (film)
            r = 0;
        Factors f;
        f.muT = sampleMuT(target, binder, n, r, e);
        f.muTFluo = sampleMuT(target, binder, n, r, ef);
        // Every atom of the absorber's element feeds the line, in the binder too.
        double jump = 0;
        for (int p = 0; p < int(target.terms.size()); ++p)
            if (target.terms[p].element->atomicNumber == z)
                jump += target.edgeJump(e, p, edge);
        for (int p = 0; p < int(binder.terms.size()); ++p)
            if (binder.terms[p].element->atomicNumber == z)
                jump += r * binder.edgeJump(e, p, edge);
        f.edgeMuT = n * jump;
        f.x = f.muT / sinIn + f.muTFluo / sinOut;
        f.a = f.edgeMuT / (f.muT + f.muTFluo * sinIn / sinOut);
        f.amplitude = fxafsAmplitude(f.edgeMuT, f.muT, f.muTFluo, sinIn, sinOut);
        return f;
    }
    bool keeps(const SampleState &s) const
    {
        const Factors f = at(s.tgtPerArea, s.bndPerTgt);
        return f.finite() && f.amplitude >= kFxafsLimit;
    }
};

// The largest v in (lo, hi] with keeps(v), where keeps(lo) holds or lo is the
// limit 0 and keeps(hi) does not; the amplitude falls with the amount.
template <typename Keeps>
double largestKept(double lo, double hi, Keeps keeps)
{
    for (int i = 0; i < kBisections; ++i) {
        const double mid = 0.5 * (lo + hi);
        (keeps(mid) ? lo : hi) = mid;
    }
    return lo;
}

void advise(const SampleCalculator &calc, const Evaluator &ev, FxafsCheck &c)
{
    const double mt = calc.target.molarMass();
    const double mb = calc.binder.molarMass();
    if (calc.binder.valid && !calc.sample.film) {
        // Diluting as typing a mol % does: at the tablet's thickness, or, with
        // no density to give one, at the target's weight with the binder
        // following.
        const bool byWeights = !std::isfinite(calc.sample.cylThick);
        auto dilute = [&](SampleState &s, double mol) {
            s.tgtBndMolR = mol;
            if (!byWeights) {
                recomputeWeights(s, mt, mb);
                return;
            }
            s.bndWeight = (100 - mol) / mol * s.tgtWeight * mb / mt;
            recomputeFromWeights(s, mt, mb, true);
            s.tgtBndMolR = mol;
        };
        auto keeps = [&](double mol) {
            SampleState s = calc.sample;
            dilute(s, mol);
            return ev.keeps(s);
        };
        const double mol = keeps(100) ? 100 : largestKept(0, 100, keeps);
        if (!(mol > 0))
            return;
        SampleState s = calc.sample;
        dilute(s, mol);
        c.adviceMolPercent = mol;
        if (std::isfinite(s.tgtWeight))
            c.adviceTargetMg = s.tgtWeight * 1000;
        return;
    }
    // Without a binder less target is a thinner tablet, as typing its
    // weight; a film is thinner on the base it has.
    auto keeps = [&](double mg) {
        SampleState s = calc.sample;
        s.tgtWeight = mg * 0.001;
        recomputeFromWeights(s, mt, mb, calc.binder.valid && s.film);
        return ev.keeps(s);
    };
    const double now = calc.sample.tgtWeight * 1000;
    if (!(now > 0 && std::isfinite(now)))
        return;
    double lo = 0, hi = now;
    if (keeps(now)) {
        lo = now;
        for (int i = 0; i < kDoublings && keeps(hi); ++i) {
            lo = hi;
            hi *= 2;
        }
        if (keeps(hi)) {
            c.adviceUnlimited = true;
            return;
        }
    }
    const double mg = largestKept(lo, hi, keeps);
    if (mg > 0)
        c.adviceTargetMg = mg;
}

} // namespace

bool FxafsCheck::operator==(const FxafsCheck &o) const
{
    auto tie = [](const FxafsCheck &c) {
        return std::tie(c.chosenElement, c.onChosenElement, c.inRange, c.element, c.edge, c.line, c.energy,
                        c.fluoEnergy, c.valid, c.muT, c.muTFluo, c.edgeMuT, c.thinX, c.thickA, c.amplitude,
                        c.kind, c.adviceMolPercent, c.adviceTargetMg, c.adviceUnlimited);
    };
    return tie(*this) == tie(o);
}

double fxafsAmplitude(double edgeMuT, double muT, double muTFluo, double sinIn, double sinOut)
{
    // ln I_f = ln A - ln S + ln(1 - exp(-S / sin phi)), S = mu t(E) + g mu t(E_f),
    // and S grows with A: d ln I_f / d ln A = 1 - A / S + (A / sin phi) / (e^x - 1).
    const double s = muT + muTFluo * sinIn / sinOut;
    const double x = s / sinIn;
    return 1 - edgeMuT / s + (edgeMuT / sinIn) / std::expm1(x);
}

FxafsCheck checkFxafs(const SampleCalculator &calc, int chosenTerm, const FxafsGeometry &geometry,
                      const ScanRange &range)
{
    FxafsCheck c;
    const Composition &target = calc.target;
    if (!target.valid || target.terms.empty())
        return c;
    if (chosenTerm < 0 || chosenTerm >= int(target.terms.size()))
        chosenTerm = 0;
    const double point = calc.calcPointE;
    c.chosenElement = target.terms[chosenTerm].symbol;
    if (range.usable)
        c.inRange = std::min(range.lo, range.hi) <= point && point <= std::max(range.lo, range.hi);

    // The chosen element's edge first, else the first target element with one there.
    int term = chosenTerm;
    int edge = edgeAt(*target.terms[term].element, point);
    c.onChosenElement = edge >= 0;
    for (int p = 0; edge < 0 && p < int(target.terms.size()); ++p) {
        edge = edgeAt(*target.terms[p].element, point);
        term = p;
    }
    if (edge < 0)
        return c;
    const ElementRecord &el = *target.terms[term].element;
    c.element = target.terms[term].symbol;
    c.edge = edge;
    c.energy = edgeEnergyAt(el, edge) + kFxafsAboveEdge;
    const EmissionLine *line = strongestEdgeLine(el, edge);
    if (!line)
        return c;
    c.line = line->name;
    c.fluoEnergy = line->energy;

    const double sinIn = std::sin(qDegreesToRadians(geometry.incidenceDeg));
    const double sinOut = std::sin(qDegreesToRadians(geometry.exitDeg));
    if (!(geometry.incidenceDeg > 0 && geometry.incidenceDeg < 180 && geometry.exitDeg > 0
          && geometry.exitDeg < 180 && sinIn > 0 && sinOut > 0))
        return c;
    const Evaluator ev{target, calc.binder, el.atomicNumber, edge, c.energy, c.fluoEnergy, sinIn, sinOut,
                       calc.sample.film};
    const Factors f = ev.at(calc.sample.tgtPerArea, calc.sample.bndPerTgt);
    // No thickness, no edge jump or a sample without finite numbers: nothing to judge.
    if (!f.finite())
        return c;
    c.valid = true;
    c.muT = f.muT;
    c.muTFluo = f.muTFluo;
    c.edgeMuT = f.edgeMuT;
    c.thinX = f.x;
    c.thickA = f.a;
    c.amplitude = f.amplitude;
    // Within one absorption length along the path the sample counts as thin.
    if (f.amplitude < kFxafsLimit)
        c.kind = FxafsCase::Damped;
    else
        c.kind = f.x < 1 ? FxafsCase::Thin : FxafsCase::ThickDilute;
    advise(calc, ev, c);
    return c;
}
