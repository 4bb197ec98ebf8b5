#include "tools/accuracy.h"

#include "refdata/xraydatabase.h"
#include "tools/refgen.h"

#include <xraylib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace refgen {

namespace {

const char *const kEdgeNames[5] = {"K", "LI", "LII", "LIII", "MI"};
constexpr int kEdgeShells[5] = {K_SHELL, L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL};
constexpr double kEdgeClearance = 0.005; // samples stay 0.5 % away from edges
constexpr int kPointsPerRegion = 200;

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

bool nearEdge(const ElementRecord &el, double e)
{
    for (double edge : el.edgeEnergy)
        if (edge > 0 && std::fabs(e / edge - 1) < kEdgeClearance)
            return true;
    return false;
}

// Upper end of the region above edge k: the nearest edge above it.
double regionTop(const ElementRecord &el, int k)
{
    double top = 1e9;
    for (double edge : el.edgeEnergy)
        if (edge > el.edgeEnergy[k] && edge < top)
            top = edge;
    return top;
}

// Deviations of the element's model from CS_Total at points spread evenly in
// log(E) over [lo, hi], away from edges.
std::vector<double> deviations(const ElementRecord &el, double lo, double hi, int points)
{
    std::vector<double> out;
    for (int i = 0; i < points; ++i) {
        const double e = lo * std::pow(hi / lo, (i + 0.5) / points);
        if (nearEdge(el, e))
            continue;
        const double ref = CS_Total(el.atomicNumber, e, nullptr);
        if (ref > 0)
            out.push_back(std::fabs(massAbsorption(el, e) / ref - 1));
    }
    return out;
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

SampleDeviation measureSample(const XrayDatabase &db, const std::string &name,
                              const std::vector<Material> &materials, int edgeZ, int edge)
{
    const double area = M_PI * 0.5 * 0.5; // 10 mm tablet
    const ElementRecord &target = db.elementsByZ.at(edgeZ);
    const double e = target.edgeEnergy[edge];
    const double refEdge = EdgeEnergy(edgeZ, kEdgeShells[edge], nullptr);
    auto ours = [&](double energy) {
        return muT(materials, area,
                   [&](int z) { return massAbsorption(db.elementsByZ.at(z), energy); });
    };
    auto reference = [&](int dir) {
        return muT(materials, area, [&](int z) { return totalAtEdge(z, refEdge, dir); });
    };
    SampleDeviation s;
    s.name = name;
    s.edgeKeV = e;
    s.muTAbove = ours(e + 1e-7);
    s.step = s.muTAbove - ours(e - 1e-7);
    s.refMuTAbove = reference(+1);
    s.refStep = s.refMuTAbove - reference(-1);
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
    std::vector<double> heavy, light;
    for (const auto &entry : db.elementsByZ) {
        const ElementRecord &el = entry.second;
        const int z = el.atomicNumber;
        if (z < 1 || z > 98 || entry.first != z)
            continue;
        if (z <= 18) {
            const std::vector<double> dev = deviations(el, 2.0, 15.0, kPointsPerRegion);
            LightDeviation l{z, median(dev), dev.empty() ? 0 : *std::max_element(dev.begin(), dev.end())};
            r.light.push_back(l);
            light.insert(light.end(), dev.begin(), dev.end());
            continue;
        }
        for (int k = 0; k < 5; ++k) {
            if (!(el.edgeEnergy[k] > 0))
                continue;
            const double lo = std::max(2.0, el.edgeEnergy[k]);
            const double hi = std::min(40.0, regionTop(el, k));
            if (!(hi > lo * (1 + 2 * kEdgeClearance)))
                continue;
            const std::vector<double> dev = deviations(el, lo, hi, kPointsPerRegion);
            if (dev.empty())
                continue;
            RegionDeviation d{z, k, int(dev.size()), median(dev),
                              *std::max_element(dev.begin(), dev.end())};
            r.regions.push_back(d);
            if (d.median > r.worstRegion.median)
                r.worstRegion = d;
            heavy.insert(heavy.end(), dev.begin(), dev.end());
        }
    }
    r.heavyMedian = median(heavy);
    r.lightMedian = median(light);
    r.lightMax = light.empty() ? 0 : *std::max_element(light.begin(), light.end());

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
    out += "Regions of Z >= 19 inside 2 to 40 keV (relative deviation from CS_Total)\n";
    out += "   Z  region  points  median %   max %\n";
    for (const RegionDeviation &d : r.regions)
        add("%4d  %-6s  %6d  %8.2f  %6.2f\n", d.z, kEdgeNames[d.edge], d.points,
            100 * d.median, 100 * d.max);
    out += "\nLight elements (Z <= 18), 2 to 15 keV\n   Z  median %   max %\n";
    for (const LightDeviation &l : r.light)
        add("%4d  %8.2f  %6.2f\n", l.z, 100 * l.median, 100 * l.max);
    out += "\nReference tablets (10 mm; edge step and mu t just above the edge)\n";
    out += "  sample                    edge keV    step   xraylib  dev %     mu t   xraylib  dev %\n";
    for (const SampleDeviation &s : r.samples)
        add("  %-24s %9.4f %7.4f %8.4f %6.2f  %7.4f %8.4f %6.2f\n", s.name.c_str(), s.edgeKeV,
            s.step, s.refStep, 100 * s.stepDeviation(), s.muTAbove, s.refMuTAbove,
            100 * s.muTDeviation());
    out += "\nSummary\n";
    add("  Z >= 19, 2-40 keV: median deviation %.2f %% over all points; worst region Z %d %s, "
        "median %.2f %%, max %.2f %%\n",
        100 * r.heavyMedian, r.worstRegion.z, kEdgeNames[r.worstRegion.edge],
        100 * r.worstRegion.median, 100 * r.worstRegion.max);
    add("  Z <= 18, 2-15 keV: median deviation %.2f %%, largest %.2f %%\n", 100 * r.lightMedian,
        100 * r.lightMax);
    double worstStep = 0, worstMuT = 0;
    for (const SampleDeviation &s : r.samples) {
        worstStep = std::max(worstStep, std::fabs(s.stepDeviation()));
        worstMuT = std::max(worstMuT, std::fabs(s.muTDeviation()));
    }
    add("  tablets: largest edge-step deviation %.2f %%, largest mu t deviation %.2f %%\n",
        100 * worstStep, 100 * worstMuT);
    add("  yield curves: K within %.4f (worst at Z %d), L within %.4f (worst at Z %d)\n",
        r.kYieldMaxDeviation, r.kYieldWorstZ, r.lYieldMaxDeviation, r.lYieldWorstZ);
    return out;
}

} // namespace refgen
