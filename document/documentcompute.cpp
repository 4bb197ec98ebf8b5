// The report: every result of the inputs, worked out once per change.
#include "document/sampledocument.h"

#include "document/documenthelpers.h"
#include "document/inputfields.h"
#include "absorption/numberformat.h"
#include "absorption/scan.h"
#include "chambers/gasmixture.h"
#include "refdata/crosssections.h"
#include "refdata/numbers.h"
#include "refdata/physicstext.h"
#include "refdata/xraydatabase.h"

#include <algorithm>
#include <cmath>

using norvex::kNaN;
using namespace sampledoc;

namespace {

// Whether the calculation point is an edge of the chosen element (within the
// offset the edge step is read at): elsewhere the "edge step" is only the
// slope of the background, and a mass planned from it is wrong.
bool onChosenEdge(const SampleCalculator &calc, const SampleInputs &in)
{
    const int chosen = termIndex(calc.target, in.element);
    const ElementRecord &el = *calc.target.terms[chosen < 0 ? 0 : chosen].element;
    for (int k = 0; k < kPreciseEdgeCount; ++k) {
        const double e = edgeEnergyAt(el, k);
        if (e > 0 && std::fabs(e - calc.calcPointE) < SampleCalculator::kEdgeOffset)
            return true;
    }
    return false;
}

QStringList sampleProblems(const SampleCalculator &calc, const SampleInputs &in)
{
    QStringList problems;
    if (!calc.target.valid && !in.target.isEmpty())
        problems << invalidFormula(QStringLiteral("target"), in.target, calc.targetDisplay);
    if (!calc.binder.valid && !in.binder.isEmpty())
        problems << invalidFormula(QStringLiteral("binder"), in.binder, calc.binderDisplay);
    for (const QString &key : {QStringLiteral("filter1"), QStringLiteral("filter2")}) {
        const QString why = filterProblem(key, key == QLatin1String("filter1") ? in.filter1 : in.filter2,
                                          calc.database());
        if (!why.isEmpty())
            problems << why;
    }
    if (calc.target.valid && !in.element.isEmpty() && termIndex(calc.target, in.element) < 0)
        problems << QStringLiteral("element: %1 is not in the target").arg(in.element);
    return problems;
}

QString finiteResult(double v)
{
    return std::isfinite(v) ? formatResult(v) : QString();
}
} // namespace

QString energyRangeProblem(double start, double end)
{
    if (start < end)
        return QString();
    return physicsText("The energy range must increase: %1 to %2 keV")
        .arg(formatTyped(start), formatTyped(end));
}

double SampleDocument::shownMuT() const
{
    const double point = calc.calcPointE;
    return calc.target.valid && point >= kDataLowKeV && point <= kDataHighKeV ? calc.muTAbove() : kNaN;
}

void SampleDocument::computeNow()
{
    stale = false;
    Results &r = *res;
    const SampleState &s = calc.sample;
    r.targetValid = calc.target.valid;
    r.binderValid = calc.binder.valid;
    r.targetDisplay = calc.targetDisplay;
    r.binderDisplay = calc.binderDisplay;
    r.sample = s;
    for (auto [used, value, source, form] :
         {std::make_tuple(&r.targetDensity, s.tgtDens, &in.targetDensitySource, &targetDensityForm),
          std::make_tuple(&r.binderDensity, s.bndDens, &in.binderDensitySource, &binderDensityForm)}) {
        densitySourceFromName(*source, used->source);
        if (!std::isfinite(value))
            used->source = DensitySource::None;
        used->value = used->known() ? value : kNaN;
        // Only a table's density is of the phase its row names.
        used->form = used->source == DensitySource::Shipped || used->source == DensitySource::UserTable ? *form : QString();
    }
    const bool valid = calc.target.valid;
    r.targetMg = s.tgtWeight * 1000;
    r.binderMg = s.bndWeight * 1000;
    r.molPercent = s.tgtBndMolR;
    r.wtPercent = s.tgtBndWtR;
    r.totalMg = calc.totalWeight() * 1000;
    r.volumeMm3 = calc.volumeCm3() * 1000;
    r.thickness = thicknessInUnit(s.cylThick, in.thicknessUnit);
    r.baseThicknessMm = s.film && calc.binder.valid ? s.baseThick * 10 : kNaN;
    r.calcPointKeV = calc.calcPointE;
    r.muT = shownMuT();
    r.edgeStep = valid ? calc.edgeStep() : kNaN;
    r.calcPointProblem.clear();
    const int chosen = std::max(termIndex(calc.target, in.element), 0);
    const double point = calc.calcPointE;
    if (valid && !(point >= kDataLowKeV && point <= kDataHighKeV)) {
        // Extrapolated cross sections: a step of -20 000, a mu t of 1e5.
        r.edgeStep = r.muT = kNaN;
        r.calcPointProblem = physicsText("Calc. point %1 keV is outside 0.1 to 500 keV, where the cross sections are known")
                                 .arg(formatEnergy(point));
    } else if (valid && !calc.target.terms.empty() && !onChosenEdge(calc, in)) {
        r.edgeStep = kNaN;
        const int edge = edgeIndex(in.edge);
        const ElementRecord &el = *calc.target.terms[size_t(chosen)].element;
        const double e = edge >= 0 ? edgeEnergyAt(el, edge) : -1;
        // The edge chosen exists, but below or above the data: never selected.
        r.calcPointProblem = e > 0 && !calc.usableEdge(chosen, edge)
            ? physicsText("%1 %2 at %3 keV is outside 0.1 to 500 keV, where the cross sections are known")
                  .arg(calc.target.terms[size_t(chosen)].symbol, edgeNameList().value(edge), formatEnergy(e))
            : physicsText("Calc. point is not on an edge of %1")
                  .arg(calc.target.terms[size_t(chosen)].symbol);
    } else if (valid && r.edgeStep < 0) {
        r.edgeStep = kNaN;
        r.calcPointProblem = physicsText("No edge step at the calculation point: the absorption falls across it");
    }
    r.transmission = valid ? std::exp(-r.muT) : kNaN;
    // The element and edge whose edge is the calculation point, if any.
    r.edgeElement.clear();
    r.edgeName.clear();
    for (const CompositionTerm &t : calc.target.terms) {
        for (int k = 0; k < kPreciseEdgeCount && r.edgeElement.isEmpty(); ++k) {
            const double e = edgeEnergyAt(*t.element, k);
            if (e > 0 && e == calc.calcPointE) {
                r.edgeElement = t.symbol;
                r.edgeName = edgeNameList().value(k);
            }
        }
        if (!r.edgeElement.isEmpty())
            break;
    }
    r.wantedEdgeStepMet = meetsWanted(r.edgeStep, in.wantedEdgeStep);
    r.wantedMuTMet = meetsWanted(r.muT, in.wantedMuT);
    r.problems = sampleProblems(calc, in);
    if (!r.calcPointProblem.isEmpty())
        r.problems << r.calcPointProblem;
    computeScan();
    computeFluorescence();
    computeChambers();
    computeTexts();
}

void SampleDocument::computeScan()
{
    Results &r = *res;
    const ScanRange range = scanRange(in.startKeV, in.endKeV);
    const QString backwards = energyRangeProblem(in.startKeV, in.endKeV);
    if (!backwards.isEmpty())
        r.problems << backwards;
    r.scanUsable = range.usable && backwards.isEmpty();
    // An unusable range keeps the last scan.
    if (!range.usable)
        return;
    scanSample(range, calc.target, calc.binder, calc.sample.tgtPerArea, calc.sample.bndPerTgt, r.energies.data(),
               r.muTScan.data(), r.muTMin, r.muTMax);
    // Edge markers of every element of target and binder.
    r.edges.clear();
    const QStringList &names = preciseEdgeNames();
    for (const Composition *c : {&calc.target, &calc.binder}) {
        for (const CompositionTerm &t : c->terms) {
            for (int k = 0; k < kPreciseEdgeCount; ++k) {
                const double a = edgeEnergyAt(*t.element, k);
                if (range.lo < a && a < range.hi)
                    r.edges.push_back({a, t.symbol + QLatin1Char(' ') + names.value(k)});
            }
        }
    }
}

void SampleDocument::computeFluorescence()
{
    Results &r = *res;
    const std::vector<int> elementsBefore = r.lines2.elementZ;
    // The air to the detector is the chambers' gas "air" at their
    // temperature and pressure: one ideal gas for every path.
    static const GasMixture air{{{Gas::Air, 1}}};
    FluoFields fields = fluoFields(in);
    fields.airDensity = massDensity(gasMasses, air, fields.airPressureAtm, fields.airTemperatureK);
    r.fluo = fluo.setup(fields, calc);
    r.scatterAngleDeg = scatterAngleDeg(fields);
    r.table1 = in.table1;
    r.table2 = in.table2;
    const bool amounts = std::isfinite(calc.sample.tgtPerArea) && std::isfinite(calc.sample.bndPerTgt);
    const CountRateFields counting = countRateFields(in);
    r.counts = CountRates();
    if (r.drawable() && amounts) {
        fluo.tables(r.fluo, r.energies, true, true, r.spectrum1, r.lines1, r.spectrum2, r.lines2, counting);
        // The window sits on the chosen element's line of the chosen edge.
        const int term = termIndex(calc.target, in.element);
        const ElementRecord *element =
            calc.target.terms.empty() ? nullptr : calc.target.terms[size_t(term < 0 ? 0 : term)].element;
        fluo.countRates(r.fluo, counting, in.detectorRadiusCm, in.distanceCm, element, std::max(edgeIndex(in.edge), 0),
                        r.counts);
    }
    if (!(r.drawable() && amounts)) {
        r.spectrum1.fill(0);
        r.lines1.lines.clear();
        r.lines1.maxIntensity = r.lines1.spectrumMax = 0;
        r.spectrum2.fill(0);
        r.lines2 = Table2Lines();
    }
    r.solidAngleFraction = r.fluo.path.solidAngleFraction;
    r.pileupTimeUs = counting.pileupTimeUs;
    r.integrated = fields.integrated;
    const int chosen = termIndex(calc.target, in.element);
    r.fxafs = checkFxafs(calc, chosen < 0 ? 0 : chosen, fxafsGeometry(in), scanRange(in.startKeV, in.endKeV));
    changes = SampleChanged | ScanChanged | FluorescenceChanged
        | (r.lines2.elementZ != elementsBefore ? ElementsChanged : 0u);
}

void SampleDocument::computeTexts()
{
    Results &r = *res;
    SampleTexts &t = r.texts;
    t.diameter = formatTyped(in.diameterMm);
    t.target = in.target;
    t.extendedTarget = r.targetDisplay;
    t.targetWeight = finiteResult(r.targetMg);
    t.binder = in.binder;
    t.extendedBinder = r.binderDisplay;
    t.binderWeight = finiteResult(r.binderMg);
    t.totalWeight = finiteResult(r.totalMg);
    t.volume = finiteResult(r.volumeMm3);
    // The density in place, known or not, as its field shows it.
    t.targetDensity = std::isfinite(r.sample.tgtDens) ? formatTyped(r.sample.tgtDens) : QString();
    t.binderDensity = std::isfinite(r.sample.bndDens) ? formatTyped(r.sample.bndDens) : QString();
    t.thickness = finiteResult(r.thickness);
    t.thicknessUnit = in.thicknessUnit;
    t.molPercent = finiteResult(r.molPercent);
    t.wtPercent = finiteResult(r.wtPercent);
    t.calcPoint = formatEnergy(r.calcPointKeV);
    // As the window shows them: none off an edge or without a valid target.
    t.edgeStep = finiteResult(r.edgeStep);
    t.muT = finiteResult(r.muT);
    t.transmission = finiteResult(r.transmission);
    const DataExportSettings settings{fluoFields(in), in.filter1,          in.filter2,
                                      in.intensityLog, r.scatterAngleDeg, r.solidAngleFraction};
    r.fluorescenceConditions = fluorescenceConditions(settings, r.fluo.path.airDensity);
}
