#include "document/sampledocument.h"

#include "document/inputfields.h"
#include "absorption/formula.h"
#include "absorption/numberformat.h"
#include "absorption/scan.h"
#include "absorption/scanfile.h"
#include "fluorescence/dataexport.h"
#include "chambers/gasmixture.h"
#include "refdata/crosssections.h"
#include "refdata/denstable.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include "refdata/numbers.h"
#include "refdata/physicstext.h"

using norvex::kNaN;

namespace {

int termIndex(const Composition &c, const QString &symbol)
{
    if (symbol.isEmpty())
        return 0;
    for (size_t i = 0; i < c.terms.size(); ++i)
        if (c.terms[i].symbol == symbol)
            return int(i);
    return -1;
}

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

// "target: invalid formula "Fe(" (why)", the same for every formula input.
QString invalidFormula(const QString &key, const QString &text, const QString &why)
{
    return QStringLiteral("%1: invalid formula \"%2\"%3")
        .arg(key, text, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why.trimmed()));
}

// Why a filter's formula makes no filter; a blank one is no filter. A formula
// that does not parse is refused as a target's is, never taken for none.
QString filterProblem(const QString &key, const QString &text, const XrayDatabase &db)
{
    if ((key != QLatin1String("filter1") && key != QLatin1String("filter2")) || text.trimmed().isEmpty())
        return QString();
    const ParsedFormula f = parseFormula(text, db);
    return f.terms.empty() ? invalidFormula(key, text, f.display) : QString();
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

// A value a file can hold: the last finite one stays when the sample has none.
void keepFinite(double &field, double v)
{
    if (std::isfinite(v))
        field = v;
}

QString finiteResult(double v)
{
    return std::isfinite(v) ? formatResult(v) : QString();
}

// The chambers' gas fills by slot, and their lengths.
constexpr std::array<std::pair<const char *, QString SampleInputs::*>, kChamberCount> kChamberGasKeys{{
    {"chamber_i0_gases", &SampleInputs::chamberI0Gases},
    {"chamber_it_gases", &SampleInputs::chamberItGases},
    {"chamber_iref_gases", &SampleInputs::chamberIrefGases},
}};
constexpr std::array<double SampleInputs::*, kChamberCount> kChamberLengths{
    {&SampleInputs::chamberI0Cm, &SampleInputs::chamberItCm, &SampleInputs::chamberIrefCm}};

// Why a chamber's text input cannot be taken (a fill that is no mixture, an
// amplifier unit that does not exist); empty when it can.
QString chamberTextProblem(const QString &key, const QString &text)
{
    for (const auto &[gasKey, member] : kChamberGasKeys) {
        Q_UNUSED(member)
        GasMixture m;
        QString why;
        if (key == QLatin1String(gasKey) && !parseGasMixture(text, m, why))
            return key + QStringLiteral(": ") + why;
    }
    if (key == QLatin1String("amplifier_gain_unit") && gainUnitAPerV(text) == 0)
        return physicsText("%1: unknown unit \"%2\" (fA/V, pA/V, nA/V, uA/V, mA/V or A/V)")
            .arg(key, text);
    return QString();
}

// Whether a wanted value still describes the sample, to the digits shown (a
// binder's slope across the edge moves the step by 1e-4).
bool meetsWanted(double got, double wanted)
{
    return std::isfinite(got) && std::fabs(got - wanted) <= 1e-3 * std::fabs(wanted);
}
} // namespace

QString energyRangeProblem(double start, double end)
{
    if (start < end)
        return QString();
    return physicsText("The energy range must increase: %1 to %2 keV")
        .arg(formatTyped(start), formatTyped(end));
}

QString densitySourceName(DensitySource s)
{
    switch (s) {
    case DensitySource::Typed:
        return QStringLiteral("typed");
    case DensitySource::UserTable:
        return QStringLiteral("Dens.dat");
    case DensitySource::Shipped:
        return QStringLiteral("shipped");
    case DensitySource::Element:
        return QStringLiteral("element");
    case DensitySource::None:
        break;
    }
    return QStringLiteral("none");
}

bool densitySourceFromName(const QString &name, DensitySource &s)
{
    for (DensitySource d : {DensitySource::None, DensitySource::Typed, DensitySource::UserTable,
                            DensitySource::Shipped, DensitySource::Element}) {
        if (densitySourceName(d) == name) {
            s = d;
            return true;
        }
    }
    return false;
}

SampleDocument::SampleDocument(const XrayDatabase &database, const DensTable *table)
    : db(&database), densities(table), calc(database), fluo(database), res(std::make_unique<Results>())
{
    load(SampleInputs());
}

SampleDocument::~SampleDocument() = default;

void SampleDocument::load(const SampleInputs &inputs)
{
    in = inputs;
    calc = SampleCalculator(*db);
    SampleState &s = calc.sample;
    s.tgtWeight = in.targetMg * 0.001;
    s.bndWeight = in.binderMg * 0.001;
    s.cylDiam = in.diameterMm * 0.1;
    s.tgtBndMolR = in.molPercent;
    s.tgtBndWtR = in.wtPercent;
    s.tgtDens = in.targetDensity;
    s.bndDens = in.binderDensity;
    s.cylThick = thicknessCm(in.thickness, in.thicknessUnit);
    s.baseThick = in.baseThicknessMm * 0.1;
    // A film file without a base thickness is from when film and base were
    // one mixture by ratio: read as that mixture, it then becomes the film
    // on its base with the same weights, so the same mu t, edge step and
    // fluorescence, its thickness parted between the two layers.
    const bool mixedFilm = in.filmOnBase && !in.given.contains(QStringLiteral("base_thickness_mm"));
    s.film = in.filmOnBase && !mixedFilm;
    calc.calcPointE = in.calcPointKeV;
    // A density the sample brings belongs to the formula it brings; one
    // without a source was typed (files from before sources were kept).
    for (auto [key, source] : {std::make_pair("target_density", &in.targetDensitySource),
                               std::make_pair("binder_density", &in.binderDensitySource)})
        if (in.given.contains(QLatin1String(key)) && !in.given.contains(QLatin1String(key) + QStringLiteral("_source")))
            *source = densitySourceName(DensitySource::Typed);
    targetDensityFor = in.target.trimmed();
    binderDensityFor = in.binder.trimmed();
    fluo.setFilter(1, in.filter1);
    fluo.setFilter(2, in.filter2);
    // The form always holds a binder formula, typed or not.
    applyKey(QStringLiteral("binder"));
    for (const QString &key : sampleKeys())
        if (key != QLatin1String("binder") && in.given.contains(key) && key != QLatin1String("film_on_base"))
            applyKey(key);
    if (mixedFilm)
        applyKey(QStringLiteral("film_on_base"));
    // No element named: the one the calculation point went to, the first
    // with the edge in the data (O for H2O), as for a typed formula.
    if (in.element.isEmpty() && calc.target.valid) {
        const int term = calc.firstTermWithEdge(edgeIndex(in.edge));
        if (term > 0)
            in.element = calc.target.terms[size_t(term)].symbol;
    }
    // A saved sample is consistent: what the steps recompute differs from the
    // saved numbers only by rounding. Keeping the saved ones makes a sample
    // that is saved again identical to its file.
    auto keep = [this](const char *key, double &value, double saved) {
        if (in.given.contains(QLatin1String(key)) && std::fabs(value - saved) <= 1e-9 * std::fabs(saved))
            value = saved;
    };
    keep("thickness", s.cylThick, thicknessCm(in.thickness, in.thicknessUnit));
    keep("base_thickness_mm", s.baseThick, in.baseThicknessMm * 0.1);
    keep("mol_percent", s.tgtBndMolR, in.molPercent);
    keep("wt_percent", s.tgtBndWtR, in.wtPercent);
    syncInputs();
    compute();
}

bool SampleDocument::set(const QString &key, const QString &text, QString *error)
{
    SampleInputs next = in;
    QString why = chamberTextProblem(key, text);
    if (why.isEmpty())
        why = filterProblem(key, text, *db);
    if (!why.isEmpty() || !setSampleValue(next, key, text, why)) {
        if (error)
            *error = why;
        return false;
    }
    in = next;
    const bool target = key == QLatin1String("target_density");
    if (target || key == QLatin1String("binder_density")) {
        // Typed for the formula in place; typed before any formula, for the first.
        (target ? in.targetDensitySource : in.binderDensitySource) = densitySourceName(DensitySource::Typed);
        (target ? targetDensityFor : binderDensityFor) = (target ? in.target : in.binder).trimmed();
    }
    const QString shownTarget = calc.targetDisplay;
    applyKey(key);
    // A new target formula puts the calculation point on its first element
    // with the edge where the data are (O K for H2O, not H K).
    if (key == QLatin1String("target") && calc.targetDisplay != shownTarget) {
        const int term = std::max(calc.firstTermWithEdge(edgeIndex(in.edge)), 0);
        in.element = calc.target.terms.empty() ? QString() : calc.target.terms[size_t(term)].symbol;
    }
    syncInputs();
    compute();
    return true;
}

bool SampleDocument::setNumber(const QString &key, double v, QString *error)
{
    // 17 digits read back as the same double.
    return set(key, QString::number(v, 'g', 17), error);
}

bool SampleDocument::setFlag(const QString &key, bool on)
{
    if (key == QLatin1String("intensity"))
        return set(key, on ? QStringLiteral("integrated") : QStringLiteral("peak"));
    return set(key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

void SampleDocument::setRange(double start, double end)
{
    in.startKeV = start;
    in.endKeV = end;
    in.given << QStringLiteral("start_kev") << QStringLiteral("end_kev");
    compute();
}

QString SampleDocument::solveEdgeStep(double wanted)
{
    // A wanted mu t the sample meets is kept: the binder follows the new
    // target amount (the binder does not change the edge step).
    // (From the calculator: within a batch the results would be worked out
    // for a sample about to change.)
    const bool keepMuT = meetsWanted(shownMuT(), in.wantedMuT);
    in.wantedEdgeStep = wanted;
    SampleState &s = calc.sample;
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

void SampleDocument::suggestChamberGases()
{
    const ChamberResults &c = results().chambers;
    if (!c.valid)
        return;
    const GasTable &gases = gasesAt(c.energyKeV);
    for (int i = 0; i < kChamberCount; ++i) {
        const double wanted = i == ChamberI0 ? in.wantedI0Absorbed : in.wantedItAbsorbed;
        const GasMixture m = suggestGas(gases, in.*kChamberLengths[size_t(i)], in.chamberPressureAtm,
                                        in.chamberTemperatureK, wanted);
        in.*kChamberGasKeys[size_t(i)].second = gasMixtureText(m);
        in.given.insert(QLatin1String(kChamberGasKeys[size_t(i)].first));
    }
    compute();
}

// The density of the formula in place: the one kept for it (typed, or
// brought by a file), else the user's table, the shipped one, the element's.
void SampleDocument::applyDensity(bool target)
{
    const QString formula = (target ? in.target : in.binder).trimmed();
    QString &keptFor = target ? targetDensityFor : binderDensityFor;
    double &value = target ? in.targetDensity : in.binderDensity;
    QString &sourceName = target ? in.targetDensitySource : in.binderDensitySource;
    DensitySource source = DensitySource::None;
    densitySourceFromName(sourceName, source);
    bool keptZero = false;
    if (source != DensitySource::None && (keptFor == formula || keptFor.isEmpty())) {
        // Kept for this formula; a density of 0 (a file's) is none, and
        // stays none rather than being looked up.
        keptZero = !(value > 0);
    } else {
        source = DensitySource::None;
        value = 0;
        QString file;
        double v = 0;
        static const QRegularExpression symbol(QStringLiteral("^[A-Z][a-z]?$"));
        const bool element = symbol.match(formula).hasMatch();
        // As typed, else as the tables write it ("CuSO4.5H2O" is CuSO4·5H2O).
        const QString written = tableFormula(formula);
        if (!formula.isEmpty() && densities
            && (densities->lookup(formula, v, file) || (written != formula && densities->lookup(written, v, file)))) {
            value = v;
            source = file.startsWith(QLatin1Char(':'))
                ? (element ? DensitySource::Element : DensitySource::Shipped)
                : DensitySource::UserTable;
        } else if (const Composition &c = target ? calc.target : calc.binder; c.valid && c.terms.size() == 1) {
            const double d = scatteringTable().density(c.terms.front().element->atomicNumber);
            if (d > 0) {
                value = d;
                source = DensitySource::Element;
            }
        }
    }
    keptFor = formula;
    sourceName = densitySourceName(source);
    const bool known = source != DensitySource::None && !keptZero;
    (target ? calc.sample.tgtDens : calc.sample.bndDens) = known ? value : kNaN;
}

void SampleDocument::applyFormula(bool target)
{
    SampleState &s = calc.sample;
    // The calculator's own step recomputes from the thickness; a sample
    // known by its weights keeps its target weight instead.
    const double weight = s.tgtWeight;
    const bool byWeights = !std::isfinite(s.cylThick);
    if (target) {
        if (!calc.setTargetFormula(in.target, s.tgtBndMolR))
            return; // the formula in place: nothing changes
        applyDensity(true);
        calc.selectEdge(std::max(calc.firstTermWithEdge(edgeIndex(in.edge)), 0), edgeIndex(in.edge));
    } else {
        calc.setBinderFormula(in.binder, s.tgtBndMolR);
        applyDensity(false);
    }
    if (byWeights) {
        s.tgtWeight = weight;
        s.cylThick = std::numeric_limits<double>::quiet_NaN();
    }
    recomputeAtRatio();
}

// After a change at fixed ratio: the weights follow the thickness, or, for a
// sample whose thickness is unknown (no density), the binder follows the
// target's weight and the thickness follows the weights when it can.
void SampleDocument::recomputeAtRatio()
{
    SampleState &s = calc.sample;
    // A film's layers keep their thicknesses; each one's weight follows.
    if (s.film || std::isfinite(s.cylThick)) {
        calc.recomputeWeights();
        return;
    }
    s.bndWeight = kNaN;
    fillUnknownWeights();
    calc.recomputeFromWeights();
}

// A typed ratio: a tablet's weights follow at its thickness, a film's base
// follows at the film's weight.
void SampleDocument::applyRatio()
{
    if (calc.sample.film)
        calc.recomputeBaseFromRatio();
    else
        recomputeAtRatio();
}

// Weights left unknown by a sample without a density follow the ratio, so
// that a typed weight makes a whole tablet again.
void SampleDocument::fillUnknownWeights()
{
    SampleState &s = calc.sample;
    // A film's layers each keep what is known of them.
    if (!calc.target.valid || s.film)
        return;
    const double mt = calc.target.molarMass();
    const double mb = calc.binder.valid ? calc.binder.molarMass() : 0.0;
    const double r = (100 - s.tgtBndMolR) / s.tgtBndMolR;
    if (!std::isfinite(s.tgtWeight) && std::isfinite(s.bndWeight) && r > 0 && mb > 0)
        s.tgtWeight = s.bndWeight * mt / (r * mb);
    if (!std::isfinite(s.bndWeight) && std::isfinite(s.tgtWeight))
        s.bndWeight = mb > 0 && std::isfinite(r) ? r * s.tgtWeight * mb / mt : 0.0;
}

void SampleDocument::applyKey(const QString &key)
{
    SampleState &s = calc.sample;
    if (key == QLatin1String("binder")) {
        applyFormula(false);
    } else if (key == QLatin1String("target")) {
        applyFormula(true);
    } else if (key == QLatin1String("diameter_mm") || key == QLatin1String("target_mg")
               || key == QLatin1String("binder_mg")) {
        s.cylDiam = in.diameterMm * 0.1;
        if (key == QLatin1String("target_mg"))
            s.tgtWeight = in.targetMg * 0.001;
        if (key == QLatin1String("binder_mg"))
            s.bndWeight = in.binderMg * 0.001;
        fillUnknownWeights();
        calc.recomputeFromWeights();
    } else if (key == QLatin1String("target_density") || key == QLatin1String("binder_density")) {
        applyDensity(key == QLatin1String("target_density"));
        recomputeAtRatio();
    } else if (key == QLatin1String("thickness")) {
        s.cylThick = thicknessCm(in.thickness, in.thicknessUnit);
        calc.recomputeWeights();
    } else if (key == QLatin1String("base_thickness_mm")) {
        // A tablet keeps it for when it becomes a film again.
        s.baseThick = in.baseThicknessMm * 0.1;
        if (s.film)
            calc.recomputeWeights();
    } else if (key == QLatin1String("film_on_base")) {
        // The weights stay, so mu t stays; the thicknesses follow (a film's
        // are its layers', a tablet's the mixture's).
        if (s.film != in.filmOnBase) {
            s.film = in.filmOnBase;
            fillUnknownWeights();
            calc.recomputeFromWeights();
        }
    } else if (key == QLatin1String("thickness_unit")) {
        // Another unit shows the same thickness (0.805 mm becomes 805 um):
        // syncInputs() writes it in the new unit.
    } else if (key == QLatin1String("mol_percent")) {
        if (calc.molToWeightPercent(in.molPercent))
            applyRatio();
        else
            s.tgtBndMolR = in.molPercent; // kept for the formulas still missing
    } else if (key == QLatin1String("wt_percent")) {
        if (calc.weightToMolPercent(in.wtPercent))
            applyRatio();
        else
            s.tgtBndWtR = in.wtPercent;
    } else if (key == QLatin1String("element") || key == QLatin1String("edge")) {
        // An element without this edge keeps the calculation point where it was.
        calc.selectEdge(termIndex(calc.target, in.element), edgeIndex(in.edge));
    } else if (key == QLatin1String("calc_point_kev")) {
        calc.calcPointE = in.calcPointKeV;
    } else if (key == QLatin1String("filter1")) {
        fluo.setFilter(1, in.filter1);
    } else if (key == QLatin1String("filter2")) {
        fluo.setFilter(2, in.filter2);
    }
    // Everything else is read by compute().
}

void SampleDocument::syncInputs()
{
    const SampleState &s = calc.sample;
    auto scaled = [](double stored, double factor) {
        return shortestInverse(stored, stored / factor, [factor](double v) { return v * factor; });
    };
    keepFinite(in.targetMg, scaled(s.tgtWeight, 0.001));
    keepFinite(in.binderMg, scaled(s.bndWeight, 0.001));
    keepFinite(in.diameterMm, scaled(s.cylDiam, 0.1));
    keepFinite(in.thickness, shortestInverse(s.cylThick, thicknessInUnit(s.cylThick, in.thicknessUnit),
                                             [this](double v) { return thicknessCm(v, in.thicknessUnit); }));
    keepFinite(in.baseThicknessMm, scaled(s.baseThick, 0.1));
    keepFinite(in.molPercent, s.tgtBndMolR);
    keepFinite(in.wtPercent, s.tgtBndWtR);
    keepFinite(in.calcPointKeV, calc.calcPointE);
}

SampleDocument::Batch::~Batch()
{
    if (--doc.batchDepth == 0 && doc.stale)
        doc.computeNow();
}

void SampleDocument::compute()
{
    stale = true;
    if (batchDepth == 0)
        computeNow();
}

double SampleDocument::shownMuT() const
{
    const double point = calc.calcPointE;
    return calc.target.valid && point >= kDataLowKeV && point <= kDataHighKeV ? calc.muTAbove() : kNaN;
}

const Results &SampleDocument::results() const
{
    // A read within a batch asks for the work; the sample stays the same.
    if (stale)
        const_cast<SampleDocument *>(this)->computeNow();
    return *res;
}

unsigned SampleDocument::lastChanges() const
{
    results();
    return changes;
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
    for (auto [used, value, source] : {std::make_tuple(&r.targetDensity, s.tgtDens, &in.targetDensitySource),
                                       std::make_tuple(&r.binderDensity, s.bndDens, &in.binderDensitySource)}) {
        densitySourceFromName(*source, used->source);
        if (!std::isfinite(value))
            used->source = DensitySource::None;
        used->value = used->known() ? value : kNaN;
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

QString SampleDocument::openProblem(const SampleInputs &inputs) const
{
    for (const QString &key : {QStringLiteral("filter1"), QStringLiteral("filter2")}) {
        const QString why = filterProblem(key, key == QLatin1String("filter1") ? inputs.filter1 : inputs.filter2, *db);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

bool SampleDocument::readSample(const QString &path, SampleInputs &inputs, QString &error) const
{
    if (!readSampleFile(path, inputs, error))
        return false;
    error = openProblem(inputs);
    if (error.isEmpty())
        return true;
    error = path + QStringLiteral(": ") + error;
    return false;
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
    const FluoFields fields = fluoFields(in);
    r.fluo = fluo.setup(fields, calc);
    r.scatterAngleDeg = scatterAngleDeg(fields);
    // A tablet known by its weights alone has no thickness: its primary
    // fluorescence does not depend on one, its secondary does.
    if (!r.fluo.sample.film && !std::isfinite(r.fluo.sample.thickness)) {
        r.fluo.sample.thickness = 1;
        r.fluo.secondary = false;
    }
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

// Worked out again only for another energy: most changes leave it.
const GasTable &SampleDocument::gasesAt(double energyKeV, unsigned wanted)
{
    if (energyKeV != gasEnergy) {
        gasEnergy = energyKeV;
        gasesKnown = 0;
    }
    if (const unsigned missing = wanted & ~gasesKnown) {
        const GasTable more = gasCoefficients(*db, energyKeV, missing);
        for (int g = 0; g < kGasCount; ++g)
            if (missing & (1u << g))
                gasTable[size_t(g)] = more[size_t(g)];
        gasesKnown |= missing;
    }
    return gasTable;
}

void SampleDocument::computeChambers()
{
    Results &r = *res;
    ChamberResults c;
    const double energy = !in.chamberEnergyAuto ? in.chamberEnergyKeV
        : in.chamberAtExcitation                ? in.excitationKeV
                                                : calc.calcPointE;
    std::array<ChamberSetup, kChamberCount> setups{};
    c.valid = energy >= kDataLowKeV && energy <= kDataHighKeV && in.chamberTemperatureK > 0;
    for (int i = 0; i < kChamberCount; ++i) {
        ChamberRow &row = c.rows[size_t(i)];
        row.name = chamberName(i);
        row.gases = in.*kChamberGasKeys[size_t(i)].second;
        row.lengthCm = in.*kChamberLengths[size_t(i)];
        QString why;
        setups[size_t(i)].lengthCm = row.lengthCm;
        if (!parseGasMixture(row.gases, setups[size_t(i)].gases, why) && c.problem.isEmpty()) {
            c.problem = QLatin1String(kChamberGasKeys[size_t(i)].first) + QStringLiteral(": ") + why;
            c.valid = false;
        }
    }
    // A file's amplifier unit that does not exist leaves the flux unknown.
    const QString unitProblem = chamberTextProblem(QStringLiteral("amplifier_gain_unit"), in.amplifierGainUnit);
    if (c.problem.isEmpty())
        c.problem = unitProblem;
    if (!c.problem.isEmpty())
        r.problems << c.problem;
    if (!c.valid) {
        c.advice = recommendMode(kNaN, std::nullopt);
        r.chambers = c;
        return;
    }
    c.energyKeV = energy;
    unsigned used = 0;
    for (const ChamberSetup &s : setups)
        used |= gasBits(s.gases);
    const GasTable &gases = gasesAt(energy, used);
    // The sample's mu t just above the calculation point where the
    // chambers work there, else at their energy.
    const double sampleMuT = !calc.target.valid ? kNaN : energy == calc.calcPointE ? r.muT : calc.muT(energy);
    const double p = in.chamberPressureAtm, t = in.chamberTemperatureK;
    if (in.fluxFromAmplifier) {
        const ChamberAbsorption a0 = chamberAbsorption(gases, setups[ChamberI0].gases, setups[ChamberI0].lengthCm, p, t);
        const double current = in.amplifierVolts * in.amplifierGain * gainUnitAPerV(in.amplifierGainUnit);
        if (unitProblem.isEmpty())
            c.incidentFlux = fluxFromCurrent(current, a0, energy, mixtureWEv(setups[ChamberI0].gases));
    } else if (in.chamberFlux > 0) {
        c.incidentFlux = in.chamberFlux;
    }
    const auto outcomes = chamberTrain(gases, setups, p, t, energy, std::exp(-sampleMuT), c.incidentFlux);
    for (int i = 0; i < kChamberCount; ++i)
        c.rows[size_t(i)].outcome = outcomes[size_t(i)];
    const ChamberAbsorption &i0 = outcomes[ChamberI0].absorption;
    const ChamberAbsorption &it = outcomes[ChamberIt].absorption;
    c.bestMuT = bestMuT(i0.absorbed(), it.absorbed(), i0.transmitted);
    TransmissionPoint point;
    point.flux = c.incidentFlux;
    point.a0 = i0.absorbed();
    point.passed0 = i0.transmitted;
    point.a1 = it.absorbed();
    point.sampleMuT = sampleMuT;
    point.edgeStep = r.edgeStep;
    point.floorMuT = in.noiseFloorMuT;
    point.wantedNoise = in.wantedNoise;
    c.transmissionSeconds = transmissionSecondsPerPoint(point);
    // Fluorescence at the same beam: the flux I0 passes on to the sample,
    // against the one the count rates were worked out for.
    // A known jump that never reaches the noise is "never", not unknown.
    if (c.incidentFlux > 0 && in.i0 > 0 && r.counts.jumpReceived > 0) {
        const std::optional<double> seconds = secondsPerPointAtFlux(
            r.counts, countRateFields(in), c.incidentFlux * i0.transmitted / in.i0, in.wantedNoise, kFluorescenceFloor);
        c.fluorescenceSeconds = seconds ? *seconds : std::numeric_limits<double>::infinity();
    }
    c.advice = recommendMode(c.transmissionSeconds, c.fluorescenceSeconds);
    r.chambers = c;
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
    r.fluorescenceConditions = fluorescenceConditions(settings);
}
