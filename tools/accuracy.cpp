#include "tools/accuracy.h"

#include "refdata/xraydatabase.h"
#include "tools/refgen.h"

#include <xraylib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace refgen {

namespace {

constexpr double kEdgeClearance = 0.005; // samples stay 0.5 % away from edges
constexpr int kPoints = 2000;            // per element, 1 to 60 keV
constexpr int kFullPoints = 4000;        // per element, over the whole data

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + mid, v.end());
    double m = v[mid];
    if (v.size() % 2 == 0)
        m = (m + *std::max_element(v.begin(), v.begin() + mid)) / 2;
    return m;
}

Spread spread(const std::vector<double> &v)
{
    return {median(v), v.empty() ? 0 : *std::max_element(v.begin(), v.end())};
}

bool nearEdge(const ElementRecord &el, double e)
{
    for (int k = 0; k < kPreciseEdgeCount; ++k) {
        const double edge = edgeEnergyAt(el, k);
        if (edge > 0 && std::fabs(e / edge - 1) < kEdgeClearance)
            return true;
    }
    return false;
}

// The element's record as a table without precise data would give it.
ElementRecord withoutPrecise(const ElementRecord &el)
{
    ElementRecord old = el;
    old.precise = CrossSections{};
    return old;
}

// Deviations of one element at points spread evenly in log(E) from 1 to 60
// keV, away from its edges; `inner` collects those from 2 to 40 keV.
// All points of one measure, over all elements.
struct Pool {
    std::vector<double> total, photo, wide, old, full, fullLow, fullHigh;
};

// Where the two sides of an edge disagree: from the edge to xraylib's own
// jump for it (up to 2 % off for light elements), widened by the clearance.
// Every edge xraylib knows counts, the N and O edges below 1 keV too.
std::vector<std::pair<double, double>> edgeZones(int z)
{
    std::vector<std::pair<double, double>> zones;
    const std::function<double(double)> f = [z](double e) { return CS_Total(z, e, nullptr); };
    const std::vector<double> edges = allEdges(z);
    for (size_t i = 0; i < edges.size(); ++i) {
        const double e = edges[i];
        const double jump = jumpNearEdge(f, e, i > 0 ? edges[i - 1] : 0, i + 1 < edges.size() ? edges[i + 1] : 0);
        zones.emplace_back(std::min(e, jump) * (1 - kEdgeClearance), std::max(e, jump) * (1 + kEdgeClearance));
    }
    return zones;
}

// Deviations vs CS_Total at points spread evenly in log(E) over the whole
// span of the data, away from every edge.
void measureWholeSpan(const ElementRecord &el, ElementDeviation &d, Pool &pool)
{
    std::vector<double> all, low, high;
    const std::vector<std::pair<double, double>> zones = edgeZones(el.atomicNumber);
    for (int i = 0; i < kFullPoints; ++i) {
        const double e = kDataLowKeV * std::pow(kDataHighKeV / kDataLowKeV, (i + 0.5) / kFullPoints);
        if (nearEdge(el, e)
            || std::any_of(zones.begin(), zones.end(), [e](const auto &z) { return e > z.first && e < z.second; }))
            continue;
        const double dev = std::fabs(massAbsorption(el, e) / CS_Total(el.atomicNumber, e, nullptr) - 1);
        all.push_back(dev);
        (e < 1.0 ? low : high).push_back(dev);
    }
    d.full = spread(all);
    d.fullLow = spread(low);
    d.fullHigh = spread(high);
    pool.full.insert(pool.full.end(), all.begin(), all.end());
    pool.fullLow.insert(pool.fullLow.end(), low.begin(), low.end());
    pool.fullHigh.insert(pool.fullHigh.end(), high.begin(), high.end());
}

ElementDeviation measureElement(const ElementRecord &el, Pool &pool)
{
    std::vector<double> &total = pool.total, &photo = pool.photo, &wide = pool.wide, &old = pool.old;
    const int z = el.atomicNumber;
    const ElementRecord cd = withoutPrecise(el);
    std::vector<double> t, p, w, o;
    for (int i = 0; i < kPoints; ++i) {
        const double e = std::pow(60.0, (i + 0.5) / kPoints);
        if (nearEdge(el, e))
            continue;
        const double ref = CS_Total(z, e, nullptr);
        const double dev = std::fabs(massAbsorption(el, e) / ref - 1);
        w.push_back(dev);
        if (e < 2.0 || e > 40.0)
            continue;
        t.push_back(dev);
        p.push_back(std::fabs(photoAbsorption(el, e) / CS_Photo(z, e, nullptr) - 1));
        o.push_back(std::fabs(massAbsorption(cd, e) / ref - 1));
    }
    total.insert(total.end(), t.begin(), t.end());
    photo.insert(photo.end(), p.begin(), p.end());
    wide.insert(wide.end(), w.begin(), w.end());
    old.insert(old.end(), o.begin(), o.end());
    ElementDeviation d;
    d.z = z;
    d.total = spread(t);
    d.photo = spread(p);
    d.wide = spread(w);
    d.old = spread(o);
    measureWholeSpan(el, d, pool);
    for (int k = 0; k < kPreciseEdgeCount; ++k) {
        const double e = edgeEnergyAt(el, k);
        if (!(e >= 2.0 && e <= 40.0))
            continue;
        const double step = massAbsorption(el, e * (1 + 1e-9)) - massAbsorption(el, e);
        const double ref = totalAtEdge(z, e, +1) - totalAtEdge(z, e, -1);
        const double dev = std::fabs(step / ref - 1);
        if (dev > d.stepMax) {
            d.stepMax = dev;
            d.stepEdge = k;
        }
    }
    return d;
}

struct Part {
    int z;
    double atoms;
};

struct Material {
    std::vector<Part> parts;
    double grams;
};

// mu t of a tablet, per unit area, from a per-element mass coefficient.
template <class MassCoefficient>
double muT(const std::vector<Material> &materials, double areaCm2, MassCoefficient mu)
{
    double sum = 0;
    for (const Material &m : materials) {
        double molar = 0;
        for (const Part &p : m.parts)
            molar += p.atoms * AtomicWeight(p.z, nullptr);
        for (const Part &p : m.parts)
            sum += m.grams * p.atoms * AtomicWeight(p.z, nullptr) / molar * mu(p.z);
    }
    return sum / areaCm2;
}

// area: 10 mm tablets; a film's masses are per cm2.
SampleDeviation measureSample(const XrayDatabase &db, const std::string &name,
                              const std::vector<Material> &materials, int edgeZ, int edge,
                              double area = M_PI * 0.5 * 0.5)
{
    const ElementRecord &target = db.elementsByZ.at(edgeZ);
    const double e = edgeEnergyAt(target, edge);
    const double refEdge = EdgeEnergy(edgeZ, kEdgeShells[edge], nullptr);
    auto ours = [&](double energy) {
        return muT(materials, area,
                   [&](int z) { return massAbsorption(db.elementsByZ.at(z), energy); });
    };
    // The edge's own element seen from either side of its jump; the others,
    // smooth there, at the edge itself.
    auto reference = [&](int dir) {
        return muT(materials, area, [&](int z) {
            return z == edgeZ ? totalAtEdge(z, refEdge, dir) : CS_Total(z, refEdge, nullptr);
        });
    };
    SampleDeviation s;
    s.name = name;
    s.edgeKeV = e;
    s.muTAbove = ours(e + 1e-7);
    s.muTBelow = ours(e - 1e-7);
    s.step = s.muTAbove - s.muTBelow;
    s.refMuTAbove = reference(+1);
    s.refMuTBelow = reference(-1);
    s.refStep = s.refMuTAbove - s.refMuTBelow;
    return s;
}

void yieldDeviation(const double *curve, int shell, double &worst, int &worstZ)
{
    worst = 0;
    for (int z = 1; z <= 120; ++z) {
        const double w = FluorYield(z, shell, nullptr);
        if (w > 0 && std::fabs(curve[z] - w) > worst) {
            worst = std::fabs(curve[z] - w);
            worstZ = z;
        }
    }
}

} // namespace

AccuracyReport measureAccuracy(const XrayDatabase &db, const double *kYield, const double *lYield)
{
    AccuracyReport r;
    Pool pool;
    for (const auto &entry : db.elementsByZ) {
        const ElementRecord &el = entry.second;
        const int z = el.atomicNumber;
        if (z < 1 || z > 98 || entry.first != z)
            continue;
        r.elements.push_back(measureElement(el, pool));
    }
    r.total = spread(pool.total);
    r.photo = spread(pool.photo);
    r.wide = spread(pool.wide);
    r.old = spread(pool.old);
    r.full = spread(pool.full);
    r.fullLow = spread(pool.fullLow);
    r.fullHigh = spread(pool.fullHigh);

    const std::vector<Part> bn = {{5, 1}, {7, 1}};
    const std::vector<Part> cellulose = {{6, 6}, {1, 10}, {8, 5}};
    const std::vector<Part> polyethylene = {{6, 2}, {1, 4}};
    auto tablet = [](std::vector<Part> target, std::vector<Part> binder) {
        return std::vector<Material>{{target, 0.010}, {binder, 0.100}};
    };
    r.samples = {
        measureSample(db, "Fe2O3 + BN, Fe K", tablet({{26, 2}, {8, 3}}, bn), 26, 0),
        measureSample(db, "CuO + C6H10O5, Cu K", tablet({{29, 1}, {8, 1}}, cellulose), 29, 0),
        measureSample(db, "ZnO + BN, Zn K", tablet({{30, 1}, {8, 1}}, bn), 30, 0),
        measureSample(db, "MoO3 + BN, Mo K", tablet({{42, 1}, {8, 3}}, bn), 42, 0),
        measureSample(db, "PbO + BN, Pb LIII", tablet({{82, 1}, {8, 1}}, bn), 82, 3),
        measureSample(db, "CeO2 + BN, Ce LIII", tablet({{58, 1}, {8, 2}}, bn), 58, 3),
        measureSample(db, "TiO2 + BN, Ti K", tablet({{22, 1}, {8, 2}}, bn), 22, 0),
        measureSample(db, "SnO2 + BN, Sn K", tablet({{50, 1}, {8, 2}}, bn), 50, 0),
        measureSample(db, "NiO + C2H4, Ni K", tablet({{28, 1}, {8, 1}}, polyethylene), 28, 0),
        measureSample(db, "Pt (20 mg), Pt LIII", {{{{78, 1}}, 0.020}}, 78, 3),
        measureSample(db, "PbS + BN, S K", tablet({{82, 1}, {16, 1}}, bn), 16, 0),
        measureSample(db, "BaSO4 + C6H10O5, S K", tablet({{56, 1}, {16, 1}, {8, 4}}, cellulose), 16, 0),
        measureSample(db, "HgCl2 + BN, Cl K", tablet({{80, 1}, {17, 2}}, bn), 17, 0),
        measureSample(db, "Bi2O3 + C6H10O5, Bi LIII", tablet({{83, 2}, {8, 3}}, cellulose), 83, 3),
        measureSample(db, "ThO2 + BN, Th LIII", tablet({{90, 1}, {8, 2}}, bn), 90, 3),
        measureSample(db, "CeO2 + C2H4, Ce K", tablet({{58, 1}, {8, 2}}, polyethylene), 58, 0),
        measureSample(db, "SrTiO3 + BN, Ti K", tablet({{38, 1}, {22, 1}, {8, 3}}, bn), 22, 0),
        measureSample(db, "Cs2CO3 + C6H10O5, Cs LIII", tablet({{55, 2}, {6, 1}, {8, 3}}, cellulose), 55, 3),
        measureSample(db, "Na2WO4 + BN, W LI", tablet({{11, 2}, {74, 1}, {8, 4}}, bn), 74, 1),
        // 5 um of Pt on 25 um of polyimide (1.42 g/cm3), masses per cm2.
        measureSample(db, "Pt 5 um on polyimide, Pt MV",
                      {{{{78, 1}}, ElementDensity(78, nullptr) * 5e-4},
                       {{{6, 22}, {1, 10}, {7, 2}, {8, 5}}, 1.42 * 25e-4}},
                      78, 8, 1.0),
    };

    yieldDeviation(kYield, K_SHELL, r.kYieldMaxDeviation, r.kYieldWorstZ);
    yieldDeviation(lYield, L3_SHELL, r.lYieldMaxDeviation, r.lYieldWorstZ);
    return r;
}

std::string formatReport(const AccuracyReport &r)
{
    std::string out;
    char line[256];
    auto add = [&](const char *fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        out += line;
    };
    out += "Deviation from xraylib per element, in %, at points spaced evenly in log(E) (4000 over\n"
           "0.1-500 keV, the whole span of the data, and 2000 over 1-60 keV), none\n"
           "within 0.5 % of an edge. total: mass attenuation vs CS_Total; photo: photoabsorption\n"
           "vs CS_Photo; C/D: the table's two-term form vs CS_Total; step: worst edge step in\n"
           "2-40 keV vs xraylib's, extrapolated to the edge from 10 and 20 eV beyond its jump.\n";
    out += "       total 2-40 keV   photo 2-40 keV   total 1-60 keV   C/D 2-40 keV      step"
           "        total 0.1-1 keV  total 1-500 keV\n";
    out += "   Z   median    max    median    max    median    max    median    max     max  edge"
           "    median    max    median    max\n";
    for (const ElementDeviation &d : r.elements)
        add("%4d  %7.3f %6.2f   %7.3f %6.2f   %7.3f %6.2f   %7.2f %6.1f  %6.3f  %-4s  %7.3f %6.2f   %7.3f %6.2f\n",
            d.z, 100 * d.total.median, 100 * d.total.max, 100 * d.photo.median, 100 * d.photo.max,
            100 * d.wide.median, 100 * d.wide.max, 100 * d.old.median, 100 * d.old.max, 100 * d.stepMax,
            d.stepEdge >= 0 ? kEdgeNames[d.stepEdge] : "-", 100 * d.fullLow.median, 100 * d.fullLow.max,
            100 * d.fullHigh.median, 100 * d.fullHigh.max);
    out += "\nReference samples (10 mm tablets of 10 mg target and 100 mg binder unless said;\n"
           "edge step, mu t just above and just below the edge)\n";
    out += "  sample                       edge keV    step   xraylib  dev %     mu t+   xraylib  dev %"
           "     mu t-   xraylib  dev %\n";
    for (const SampleDeviation &s : r.samples)
        add("  %-28s %9.4f %7.4f %8.4f %6.2f  %8.4f %8.4f %6.2f  %8.4f %8.4f %6.2f\n", s.name.c_str(),
            s.edgeKeV, s.step, s.refStep, 100 * s.stepDeviation(), s.muTAbove, s.refMuTAbove,
            100 * s.muTDeviation(), s.muTBelow, s.refMuTBelow, 100 * s.muTBelowDeviation());
    out += "\nSummary\n";
    auto worst = [&](Spread ElementDeviation::*field, bool useMax) {
        const ElementDeviation *w = &r.elements.front();
        for (const ElementDeviation &d : r.elements)
            if ((useMax ? (d.*field).max : (d.*field).median)
                > (useMax ? (w->*field).max : (w->*field).median))
                w = &d;
        return w;
    };
    struct Row {
        const char *name;
        Spread ElementDeviation::*field;
        Spread all;
    };
    for (const Row &row : {Row{"total 2-40 keV", &ElementDeviation::total, r.total},
                           Row{"photo 2-40 keV", &ElementDeviation::photo, r.photo},
                           Row{"total 1-60 keV", &ElementDeviation::wide, r.wide},
                           Row{"C/D   2-40 keV", &ElementDeviation::old, r.old},
                           Row{"total 0.1-500 keV", &ElementDeviation::full, r.full},
                           Row{"total 0.1-1 keV", &ElementDeviation::fullLow, r.fullLow},
                           Row{"total 1-500 keV", &ElementDeviation::fullHigh, r.fullHigh}}) {
        const ElementDeviation *m = worst(row.field, false), *x = worst(row.field, true);
        add("  %s: median %.3f %% over all points; largest element median %.3f %% (Z %d); "
            "worst %.2f %% (Z %d)\n",
            row.name, 100 * row.all.median, 100 * (m->*row.field).median, m->z,
            100 * (x->*row.field).max, x->z);
    }
    double worstEdge = 0, worstStep = 0, worstMuT = 0;
    int worstEdgeZ = 0;
    for (const ElementDeviation &d : r.elements)
        if (d.stepMax > worstEdge) {
            worstEdge = d.stepMax;
            worstEdgeZ = d.z;
        }
    for (const SampleDeviation &s : r.samples) {
        worstStep = std::max(worstStep, std::fabs(s.stepDeviation()));
        worstMuT = std::max({worstMuT, std::fabs(s.muTDeviation()), std::fabs(s.muTBelowDeviation())});
    }
    add("  edge steps in 2-40 keV: worst %.3f %% (Z %d)\n", 100 * worstEdge, worstEdgeZ);
    add("  samples: largest edge-step deviation %.3f %%, largest mu t deviation %.3f %%\n",
        100 * worstStep, 100 * worstMuT);
    add("  yield curves: K within %.4f (worst at Z %d), L within %.4f (worst at Z %d)\n",
        r.kYieldMaxDeviation, r.kYieldWorstZ, r.lYieldMaxDeviation, r.lYieldWorstZ);
    return out;
}

} // namespace refgen
