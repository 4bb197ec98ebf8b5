#include "document/sampledocument.h"

#include "document/documenthelpers.h"
#include "absorption/formula.h"
#include "refdata/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using norvex::kNaN;

namespace sampledoc {

int termIndex(const Composition &c, const QString &symbol)
{
    if (symbol.isEmpty())
        return 0;
    for (size_t i = 0; i < c.terms.size(); ++i)
        if (c.terms[i].symbol == symbol)
            return int(i);
    return -1;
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

} // namespace sampledoc

using namespace sampledoc;

namespace {

// A value a file can hold: the last finite one stays when the sample has none.
void keepFinite(double &field, double v)
{
    if (std::isfinite(v))
        field = v;
}
} // namespace

SampleDocument::SampleDocument(const XrayDatabase &database, const DensTable *table)
    : db(&database), densities(table), calc(database), fluo(database), res(std::make_unique<Results>())
{
    // Molar masses do not depend on the energy; only air's is read.
    gasMasses = gasCoefficients(database, 10, 1u << int(Gas::Air));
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
    // A file's density may be of any phase: none is named until looked up.
    targetDensityForm.clear();
    binderDensityForm.clear();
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
