// Reference-data generator. Every number Norvex ships is derived here from
// xraylib, so that the resource files can be rebuilt and checked byte by byte.
//
// Absorption model. Above each of the edges K, LI, LII, LIII and MI the mass
// attenuation coefficient is C*lambda^3 - D*lambda^4 (cm2/g, lambda in
// angstrom). For every region with data (xraylib covers 0.1 to 1000 keV), C
// and D are fitted to xraylib's CS_Total in relative deviation:
//  - samples are spaced evenly in log(E) from the region's edge up to the next
//    higher edge (for the K region up to max(3 E_K, 60 keV)); samples within
//    1 to 40 keV, where XAFS is measured, weigh 1, others kOutsideWeight.
//    Samples stay on the right side of xraylib's own jumps, which for light
//    elements sit up to a few per cent away from its edge energies;
//  - both ends of the region, xraylib's values from beyond its jump
//    extrapolated linearly to the edge energy (sideOfEdge), enter as extra
//    samples of kEndWeight times the summed sample weight (scaled down outside
//    1 to 40 keV like the samples): edge steps and the mu t at an edge are
//    read there;
//  - the least-squares fit is reweighted kReweightings times by 1/|deviation|,
//    which turns it into a least-absolute-deviation fit: where the form cannot
//    follow the data (scattering dominates light elements at high energies),
//    the misfit does not drag the rest of the region along;
//  - C and D must both be above 0 (the program treats anything else as "no
//    data"), and the curve must not turn over inside the region, so that the
//    absorption never rises or turns negative towards lower energies: its
//    maximum, at lambda = 3C/(4D), may not lie below the region's edge. Where
//    the free fit breaks either rule, it is redone on that boundary;
//  - the fit is solved in lambda scaled to the region's middle, which keeps the
//    2x2 normal equations well conditioned on narrow regions.
// The form has no term for scattering, so light elements come out low above
// about 15 keV (hydrogen, almost all scattering, everywhere).
//
// Lines and yields. The table's line columns hold xraylib's K, L and M lines
// (a line of several transitions: summed rate, rate-weighted energy), the M
// lines under their own shells M1..M5 with the M yields after them; an M line
// is listed for an element when it gives at least 1 % of its strongest M line
// (keptMLines).
//
// Precise cross sections, in the columns after the table's own
// (kPreciseFirstColumn; declared "#" in the schema row, so the table's
// loading rules pass over them):
//  - the edges K, LI, LII, LIII, MI..MV (keV) and the Coster-Kronig factors
//    f12, f13, f23, as xraylib gives them;
//  - curves, each a list of pieces ln(mu) = a0 + a1 u + a2 u^2 + a3 u^3 with
//    u = ln(E / lower end), fitted by least squares in ln(mu) (so in relative
//    deviation) over kFitLowKeV to kFitHighKeV:
//      photo    CS_Photo, one region below the lowest edge and one between each
//               pair of xraylib's edges (the N, O, P edges too, so that no
//               region straddles a jump), every edge starting a piece;
//      scatter  CS_Rayl + CS_Compt, one curve without edges (a single
//               polynomial over the whole range strays by a few per cent, so
//               it is split like the others);
//      K L1 L2 L3 M1 M2 M3 M4 M5  CS_Photo_Partial of the shell, from its
//               edge up, with pieces starting at the higher edges;
//  - a region (or a curve) is split at its geometric mean until its fit stays
//    within kFitTolerance of xraylib from 1 keV up (kLowTolerance below),
//    judged away from the edges (kEdgeClearance, as the accuracy report), or
//    until it is narrower than kMinSplit. At an edge the piece must also meet
//    xraylib's value extrapolated to the edge from 10 and 20 eV beyond it
//    (within kEdgeTolerance; it enters the fit with kEndWeight), so edge steps
//    follow xraylib's;
//  - where xraylib's data jumps off its own edge energy (by up to 2 % for
//    some light elements), the samples keep to the far side of the jump and
//    the edge value is extrapolated from beyond it, so the step stays at the
//    edge energy the table gives;
//  - split points are rounded to the digits written, and the fit is made with
//    the rounded lower end, so the loaded curve is the fitted one;
//  - after the curves, the vacancy transfers of the cascade (refdata/cascade.h,
//    worked out in transfergen.cpp).
//
// Fluorescence yields. The K and L curves are (w/(1-w))^(1/4) = a + bZ + cZ^2
// + dZ^3 fitted to xraylib's K and L3 shell yields, refined by reweighting
// towards the largest absolute deviations in w; above the cubic's maximum the
// curve stays at its peak, so that it never falls with Z.

#include "tools/refgen.h"

#include "refdata/crosssections.h"
#include "tools/densgen.h"
#include "tools/scattergen.h"
#include "tools/transfergen.h"

#include <xraylib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace refgen {

namespace {

constexpr int kLastZ = 98;
constexpr double kHc = 12.3984172;
constexpr double kOutsideWeight = 0.02;
constexpr double kEndWeight = 10.0; // each end, times the summed sample weight
constexpr int kSamples = 160;
constexpr int kReweightings = 20;

const char *const kSymbols[kLastZ + 1] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf"};

} // namespace

const int kEdgeShells[kEdgeShellCount] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL,
                                          M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL};
const char *const kEdgeNames[kEdgeShellCount] = {"K",  "LI",  "LII", "LIII", "MI",
                                                  "MII", "MIII", "MIV", "MV"};

namespace {

struct LineDef {
    const char *name;
    const char *shell;
    const char *transition; // as the header names it
    std::vector<int> lines; // xraylib line macros that make up the line
};

const std::vector<LineDef> &lineDefs()
{
    static const std::vector<LineDef> defs = {
        {"Ka3", "K", "K-L1", {KL1_LINE}},
        {"Ka2", "K", "K-L2", {KL2_LINE}},
        {"Ka1", "K", "K-L3", {KL3_LINE}},
        {"Kb3", "K", "K-M2", {KM2_LINE}},
        {"Kb1", "K", "K-M3", {KM3_LINE}},
        {"Kb5", "K", "K-M4/5", {KM4_LINE, KM5_LINE}},
        {"Kb2", "K", "K-N2/3", {KN2_LINE, KN3_LINE}},
        {"Kb4", "K", "K-N4/5", {KN4_LINE, KN5_LINE}},
        {"Lb4", "L1", "L1-M2", {L1M2_LINE}},
        {"Lb3", "L1", "L1-M3", {L1M3_LINE}},
        {"Lg2", "L1", "L1-N2", {L1N2_LINE}},
        {"Lg3", "L1", "L1-N3", {L1N3_LINE}},
        {"Ln", "L2", "L2-M1", {L2M1_LINE}},
        {"Lb1", "L2", "L2-M4", {L2M4_LINE}},
        {"Lg1", "L2", "L2-N4", {L2N4_LINE}},
        {"Lg6", "L2", "L2-O4", {L2O4_LINE}},
        {"LI", "L3", "L3-M1", {L3M1_LINE}},
        {"La2", "L3", "L3-M4", {L3M4_LINE}},
        {"La1", "L3", "L3-M5", {L3M5_LINE}},
        {"Lb6", "L3", "L3-N1", {L3N1_LINE}},
        {"Lb215", "L3", "L3-N4/5", {L3N4_LINE, L3N5_LINE}},
        {"Lb5", "L3", "L3-O4/5", {L3O4_LINE, L3O5_LINE}},
        // Every M line above 1 % of the strongest M line of some element
        // (mLineKept); Siegbahn's names where they are in use.
        {"M1N2", "M1", "M1-N2", {M1N2_LINE}},
        {"M1N3", "M1", "M1-N3", {M1N3_LINE}},
        {"M2M4", "M2", "M2-M4", {M2M4_LINE}},
        {"M2N1", "M2", "M2-N1", {M2N1_LINE}},
        {"M2N4", "M2", "M2-N4", {M2N4_LINE}},
        {"M2O1", "M2", "M2-O1", {M2O1_LINE}},
        {"M2O4", "M2", "M2-O4", {M2O4_LINE}},
        {"M2P4", "M2", "M2-P4", {M2P4_LINE}},
        {"M3M5", "M3", "M3-M5", {M3M5_LINE}},
        {"M3N1", "M3", "M3-N1", {M3N1_LINE}},
        {"M3N4", "M3", "M3-N4", {M3N4_LINE}},
        {"Mg", "M3", "M3-N5", {M3N5_LINE}},
        {"M3O1", "M3", "M3-O1", {M3O1_LINE}},
        {"Mz2", "M4", "M4-N2", {M4N2_LINE}},
        {"M4N3", "M4", "M4-N3", {M4N3_LINE}},
        {"Mb", "M4", "M4-N6", {M4N6_LINE}},
        {"M4O2", "M4", "M4-O2", {M4O2_LINE}},
        {"M4O6", "M4", "M4-O6", {M4O6_LINE}},
        {"Mz1", "M5", "M5-N3", {M5N3_LINE}},
        {"Ma", "M5", "M5-N6/7", {M5N6_LINE, M5N7_LINE}},
        {"M5O3", "M5", "M5-O3", {M5O3_LINE}},
    };
    return defs;
}

bool isMLine(const LineDef &d)
{
    return d.shell[0] == 'M';
}

// A line of several transitions: summed rate, rate-weighted mean energy (keV).
struct Line {
    bool present = false;
    double energy = 0;
    double rate = 0;
};

Line combinedLine(int z, const std::vector<int> &transitions)
{
    Line l;
    double weighted = 0;
    for (int t : transitions) {
        const double e = LineEnergy(z, t, nullptr);
        const double r = RadRate(z, t, nullptr);
        if (e > 0 && r > 0) {
            l.rate += r;
            weighted += r * e;
        }
    }
    // A line outside the cross sections' span could not be followed through
    // the sample (none is: B Ka at 0.18 keV is the lowest xraylib has).
    if (l.rate > 0 && weighted / l.rate >= kDataLowKeV) {
        l.present = true;
        l.energy = weighted / l.rate;
    }
    return l;
}

// Element z's M lines worth listing: those that give at least 1 % of the
// strongest M line when the beam ionises all M shells (30 % above the M1
// edge) and the vacancies move on by Coster-Kronig transfer, which empties
// M1 to M3 into M4 and M5 for the heavy elements.
std::vector<std::string> keptMLines(int z)
{
    std::vector<std::string> kept;
    const double m1 = EdgeEnergy(z, M1_SHELL, nullptr);
    if (!(m1 > 0))
        return kept;
    ShellValues tau{};
    for (int s = 0; s < kCascadeShells; ++s)
        tau[size_t(s)] = std::max(0.0, CS_Photo_Partial(z, s, 1.3 * m1, nullptr));
    const ShellValues n = cascadeVacancies(vacancyTransfer(z), tau);
    std::vector<std::pair<std::string, double>> strength;
    double strongest = 0;
    for (const LineDef &d : lineDefs()) {
        if (!isMLine(d))
            continue;
        const int shell = M1_SHELL + (d.shell[1] - '1');
        const Line l = combinedLine(z, d.lines);
        const double w = std::max(0.0, FluorYield(z, shell, nullptr));
        if (!l.present || !(w > 0))
            continue;
        strength.emplace_back(d.name, n[size_t(shell)] * w * l.rate);
        strongest = std::max(strongest, strength.back().second);
    }
    for (const auto &s : strength)
        if (strongest > 0 && s.second >= 0.01 * strongest)
            kept.push_back(s.first);
    return kept;
}

} // namespace

std::string num(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

namespace {

std::string numOrAbsent(double v, int digits = 6)
{
    return v > 0 ? num(v, digits) : std::string("=");
}

double total(int z, double e)
{
    return CS_Total(z, e, nullptr);
}

struct Fit {
    bool ok = false;
    double c = -1;
    double d = -1;
};

// One sample of the fit: reduced wavelength t, target value, weight.
struct Sample {
    double t, mu, w;
};

// Least squares of c t^3 - d t^4 ~ mu in relative deviation; with dOverC >= 0
// the ratio d/c is fixed and only c is fitted.
void solve(const std::vector<Sample> &s, double dOverC, double &c, double &d)
{
    if (dOverC >= 0) {
        double num = 0, den = 0;
        for (const Sample &p : s) {
            const double g = (p.t * p.t * p.t - dOverC * p.t * p.t * p.t * p.t) / p.mu;
            num += p.w * g;
            den += p.w * g * g;
        }
        c = num / den;
        d = dOverC * c;
        return;
    }
    double saa = 0, sab = 0, sbb = 0, sa = 0, sb = 0;
    for (const Sample &p : s) {
        const double a = p.t * p.t * p.t / p.mu;
        const double b = a * p.t;
        saa += p.w * a * a;
        sab += p.w * a * b;
        sbb += p.w * b * b;
        sa += p.w * a;
        sb += p.w * b;
    }
    // [saa -sab; sab -sbb] [c d]' = [sa sb]'
    const double det = -saa * sbb + sab * sab;
    c = (-sa * sbb + sab * sb) / det;
    d = (saa * sb - sab * sa) / det;
}

} // namespace

double totalAtEdge(int z, double e, int dir)
{
    const std::function<double(double)> f = [z](double x) { return total(z, x); };
    const std::vector<double> edges = allEdges(z);
    const auto it = std::lower_bound(edges.begin(), edges.end(), e);
    const double below = it != edges.begin() ? *(it - 1) : 0;
    const auto next = it != edges.end() && *it == e ? it + 1 : it;
    const double above = next != edges.end() ? *next : 0;
    return extrapolateToEdge(f, e, jumpNearEdge(f, e, below, above), dir, 1e9);
}

namespace {

// The middle of the step of [from, to] (in 400) over which f rises by the
// largest ratio above `least`; e when none rises by more.
double largestRise(const std::function<double(double)> &f, double e, double from, double to, double least)
{
    constexpr int kSteps = 400;
    const double h = (to - from) / kSteps;
    double best = least, at = e;
    double prev = f(from);
    for (int i = 1; i <= kSteps; ++i) {
        const double x = from + i * h;
        const double cur = f(x);
        if (prev > 0 && cur / prev > best) {
            best = cur / prev;
            at = x - h / 2;
        }
        prev = cur;
    }
    return at;
}

// Where xraylib's own jump for an edge at e lies: the largest rise of its
// cross section within [from, to]; e when there is no clear jump there.
double jumpNear(int z, double e, double from, double to)
{
    return largestRise([z](double x) { return total(z, x); }, e, from, to, 1.05);
}

// xraylib's value at edge e seen from one side (dir +1 above, -1 below),
// extrapolated linearly from beyond its jump (steps of span / 8 at most).
double sideOfEdge(int z, double e, int dir, double jump, double span)
{
    return extrapolateToEdge([z](double x) { return total(z, x); }, e, jump, dir, span / 2);
}

} // namespace

namespace {

struct Edges {
    std::array<double, 5> e{};
};

Edges edgesOf(int z)
{
    Edges r;
    for (int k = 0; k < 5; ++k)
        r.e[k] = EdgeEnergy(z, kEdgeShells[k], nullptr);
    return r;
}

// The next edge above energy e, or 0 when there is none.
double edgeAbove(const Edges &ed, double e)
{
    double best = 0;
    for (double x : ed.e)
        if (x > e && (best == 0 || x < best))
            best = x;
    return best;
}

double edgeBelow(const Edges &ed, double e)
{
    double best = 0;
    for (double x : ed.e)
        if (x > 0 && x < e && x > best)
            best = x;
    return best;
}

// xraylib's jump for the edge at e, looked for close to e but never as far
// as a neighbouring edge.
double jumpOf(int z, const Edges &ed, double e)
{
    const double below = edgeBelow(ed, e);
    const double above = edgeAbove(ed, e);
    const double from = std::max({e * 0.97, e - 0.3 * (e - below), kDataMinKeV});
    const double to = std::min(e * 1.05, above > 0 ? e + 0.3 * (above - e) : e * 1.05);
    return to > from ? jumpNear(z, e, from, to) : e;
}

double rangeWeight(double e)
{
    return (e >= 1.0 && e <= 40.0) ? 1.0 : kOutsideWeight;
}

// Fit of the region above edge k, up to the next higher edge (or, for the
// highest edge, over a span that covers the XAFS range).
Fit fitRegion(int z, const Edges &ed, int k)
{
    const double lo = ed.e[k];
    const double hi = edgeAbove(ed, lo);
    const bool openTop = hi <= 0;
    const double top = openTop ? std::min(kDataMaxKeV, std::max(3 * lo, 60.0)) : hi;
    const bool loInData = lo >= kDataMinKeV;
    const bool hiInData = !openTop && hi <= kDataMaxKeV;
    // Keep the samples on this side of xraylib's own jumps.
    const double from = loInData ? std::max(lo, jumpOf(z, ed, lo)) : kDataMinKeV;
    const double to = hiInData ? std::min(hi, jumpOf(z, ed, hi)) : std::min(top, kDataMaxKeV);
    if (!(to > from))
        return {};

    const double lambdaRef = kHc / std::sqrt(from * to);
    auto reduced = [&](double e) { return kHc / e / lambdaRef; };

    std::vector<Sample> s;
    const double margin = to - from > 0.05 ? 1.002 : 1.0005;
    const double a = from * margin;
    const double b = to / margin;
    double sumW = 0;
    for (int i = 0; i < kSamples; ++i) {
        const double e = a * std::pow(b / a, (i + 0.5) / kSamples);
        const double mu = total(z, e);
        if (!(mu > 0))
            continue;
        const double w = rangeWeight(e);
        s.push_back({reduced(e), mu, w});
        sumW += w;
    }
    if (s.empty())
        return {};
    const double span = to - from;
    if (loInData)
        s.push_back({reduced(lo), sideOfEdge(z, lo, +1, from, span),
                     kEndWeight * sumW * rangeWeight(lo)});
    if (hiInData)
        s.push_back({reduced(hi), sideOfEdge(z, hi, -1, to, span),
                     kEndWeight * sumW * rangeWeight(hi)});

    // Turn-over limit: the maximum of c t^3 - d t^4 is at t = 3c/(4d).
    const double tMax = reduced(lo); // the whole region, data or not
    const double dOverCLimit = 3.0 / (4.0 * tMax);
    auto constrainedSolve = [&](double &c, double &d) {
        solve(s, -1, c, d);
        if (!(c > 0) || !(d > 0))
            solve(s, 1e-6 * dOverCLimit, c, d);
        else if (d / c > dOverCLimit)
            solve(s, dOverCLimit, c, d);
    };
    double c, d;
    constrainedSolve(c, d);
    // Iteratively reweighted towards least absolute deviation: where the form
    // cannot follow the data (scattering takes over at high energies for light
    // elements) the misfit then does not drag the rest of the region along.
    const size_t interior = s.size() - (loInData ? 1 : 0) - (hiInData ? 1 : 0);
    std::vector<double> baseWeight(interior);
    for (size_t i = 0; i < interior; ++i)
        baseWeight[i] = s[i].w;
    for (int iter = 0; iter < kReweightings && c > 0 && d > 0; ++iter) {
        sumW = 0;
        for (size_t i = 0; i < interior; ++i) {
            const double t3 = s[i].t * s[i].t * s[i].t;
            const double r = std::fabs((c * t3 - d * t3 * s[i].t) / s[i].mu - 1);
            s[i].w = baseWeight[i] / std::max(r, 1e-3);
            sumW += s[i].w;
        }
        // The ends keep their share of the whole weight.
        for (size_t i = interior; i < s.size(); ++i)
            s[i].w = kEndWeight * sumW * rangeWeight(kHc / (s[i].t * lambdaRef));
        constrainedSolve(c, d);
    }
    if (!(c > 0) || !(d > 0))
        return {};

    Fit f;
    f.ok = true;
    f.c = c / std::pow(lambdaRef, 3);
    f.d = d / std::pow(lambdaRef, 4);
    return f;
}

// --- precise cross sections -------------------------------------------------

constexpr double kFitLowKeV = kDataLowKeV;
constexpr double kFitHighKeV = kDataHighKeV;
constexpr double kFitTolerance = 0.005;
constexpr double kLowTolerance = 0.02;  // below 1 keV
constexpr double kEdgeTolerance = 0.001;
constexpr double kEdgeClearance = 0.005;
constexpr double kMinSplit = 1.002;
constexpr int kFitSamples = 48;
constexpr int kCheckSamples = 200;
constexpr int kMaxSplitDepth = 24;

struct Piece {
    double lo;
    std::array<double, 4> a;
    double at(double e) const
    {
        const double u = std::log(e / lo);
        return std::exp(a[0] + u * (a[1] + u * (a[2] + u * a[3])));
    }
};

struct Curve {
    std::vector<Piece> pieces;
    double top = 0;
};

// What a curve follows, and where it jumps.
struct FitTarget {
    std::function<double(double)> f;
    std::vector<double> jumps;
    // Where xraylib's jump lies off its edge energy: the stretch between them.
    std::vector<std::pair<double, double>> offsets;
    bool nearJump(double e) const
    {
        for (double j : jumps)
            if (std::fabs(e / j - 1) < kEdgeClearance)
                return true;
        for (const auto &o : offsets)
            if (e > o.first * (1 - kEdgeClearance) && e < o.second * (1 + kEdgeClearance))
                return true;
        return false;
    }
};

double asWritten(double v)
{
    return std::strtod(num(v, 7).c_str(), nullptr);
}

} // namespace

double jumpNearEdge(const std::function<double(double)> &f, double e, double below, double above)
{
    const double from = std::max(e * 0.97, below > 0 ? e - 0.45 * (e - below) : e * 0.97);
    const double to = std::min(e * 1.05, above > 0 ? e + 0.45 * (above - e) : e * 1.05);
    const double at = largestRise(f, e, from, to, 1.02);
    return std::fabs(at / e - 1) > 0.001 ? at : e;
}

double extrapolateToEdge(const std::function<double(double)> &f, double e, double jump, int dir,
                         double room)
{
    const double start = dir > 0 ? std::max(e, jump) : std::min(e, jump);
    const double step = std::min(0.010, room / 4);
    const double near = f(start + dir * step);
    const double far = f(start + 2 * dir * step);
    const double v = near + (near - far) * (start + dir * step - e) / (dir * step);
    return v > 0 ? v : near;
}

namespace {

double dataJump(const FitTarget &t, const std::vector<double> &bounds, size_t i)
{
    return jumpNearEdge(t.f, bounds[i], i > 0 ? bounds[i - 1] : 0,
                        i + 1 < bounds.size() ? bounds[i + 1] : 0);
}

// Gaussian elimination with partial pivoting of 4x4 normal equations (the
// right-hand side in column 4), leaving the matrix diagonal.
void eliminate(double m[4][5])
{
    for (int col = 0; col < 4; ++col) {
        int piv = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[piv][col]))
                piv = r;
        for (int c = 0; c < 5; ++c)
            std::swap(m[col][c], m[piv][c]);
        for (int r = 0; r < 4; ++r) {
            if (r == col || m[col][col] == 0)
                continue;
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 5; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
}

// Cubic least squares in v = ln(E/lo)/span on ln(mu), from samples in
// [from, to]; returns the piece.
Piece fitPiece(const FitTarget &t, double lo, double hi, double from, double to, double loValue,
               double hiValue)
{
    const double span = std::log(hi / lo);
    const double clear = std::min(kEdgeClearance, std::log(to / from) / 8);
    const double a = loValue > 0 ? from * (1 + clear) : from;
    const double b = hiValue > 0 ? to / (1 + clear) : to;
    double m[4][5] = {};
    auto add = [&](double e, double y, double w) {
        const double v = std::log(e / lo) / span;
        const double pw[4] = {1, v, v * v, v * v * v};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                m[r][c] += w * pw[r] * pw[c];
            m[r][4] += w * pw[r] * y;
        }
    };
    int count = 0;
    for (int i = 0; i < kFitSamples; ++i) {
        const double e = a * std::pow(b / a, (i + 0.5) / kFitSamples);
        const double y = t.f(e);
        if (y > 0) {
            add(e, std::log(y), 1);
            ++count;
        }
    }
    if (loValue > 0)
        add(lo, std::log(loValue), kEndWeight * std::max(count, 1));
    if (hiValue > 0)
        add(hi, std::log(hiValue), kEndWeight * std::max(count, 1));
    eliminate(m);
    Piece p{lo, {}};
    double scale = 1;
    for (int r = 0; r < 4; ++r) {
        p.a[r] = m[r][r] != 0 ? m[r][4] / m[r][r] / scale : 0;
        scale *= span;
    }
    return p;
}

// How far the piece strays, in units of what is allowed.
double misfit(const FitTarget &t, const Piece &p, double hi, double loValue, double hiValue)
{
    double worst = 0;
    for (int i = 0; i <= kCheckSamples; ++i) {
        const double e = p.lo * std::pow(hi / p.lo, double(i) / kCheckSamples);
        if (t.nearJump(e))
            continue;
        const double y = t.f(e);
        if (y > 0)
            worst = std::max(worst, std::fabs(p.at(e) / y - 1) / (e >= 1.0 ? kFitTolerance : kLowTolerance));
    }
    if (loValue > 0)
        worst = std::max(worst, std::fabs(p.at(p.lo) / loValue - 1) / kEdgeTolerance);
    if (hiValue > 0)
        worst = std::max(worst, std::fabs(p.at(hi) / hiValue - 1) / kEdgeTolerance);
    return worst;
}

// [from, to]: where the samples may lie, inside [lo, hi] but for a piece
// lying wholly between an edge and xraylib's jump.
void fitSpan(const FitTarget &t, double lo, double hi, double from, double to, double loValue,
             double hiValue, int depth, Curve &out)
{
    const Piece p = fitPiece(t, lo, hi, from, to, loValue, hiValue);
    if (misfit(t, p, hi, loValue, hiValue) > 1 && hi / lo > kMinSplit && depth < kMaxSplitDepth) {
        const double mid = asWritten(std::sqrt(lo * hi));
        if (mid > lo && mid < hi) {
            fitSpan(t, lo, mid, from, mid > from ? mid : to, loValue, 0, depth + 1, out);
            fitSpan(t, mid, hi, mid < to ? mid : from, to, 0, hiValue, depth + 1, out);
            return;
        }
    }
    out.pieces.push_back(p);
}

// A curve over bounds (ascending); every inner bound is a jump, and so is the
// first when firstIsEdge.
Curve fitCurve(const FitTarget &target, const std::vector<double> &bounds, bool firstIsEdge)
{
    FitTarget t = target;
    std::vector<double> jump(bounds);
    for (size_t i = 0; i < bounds.size(); ++i) {
        if ((i > 0 || firstIsEdge) && i + 1 < bounds.size())
            jump[i] = dataJump(t, bounds, i);
        if (jump[i] != bounds[i])
            t.offsets.push_back(std::minmax(jump[i], bounds[i]));
    }
    Curve c;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const double lo = bounds[i], hi = bounds[i + 1];
        const double from = std::max(lo, jump[i]), to = std::min(hi, jump[i + 1]);
        const double loValue
            = (i > 0 || firstIsEdge) ? extrapolateToEdge(t.f, lo, jump[i], +1, hi - lo) : 0;
        const double hiValue
            = i + 2 < bounds.size() ? extrapolateToEdge(t.f, hi, jump[i + 1], -1, hi - lo) : 0;
        fitSpan(t, lo, hi, to > from ? from : lo, to > from ? to : hi, loValue, hiValue, 0, c);
    }
    c.top = bounds.back();
    return c;
}

} // namespace

std::vector<double> allEdges(int z)
{
    std::vector<double> e;
    for (int shell = K_SHELL; shell <= P5_SHELL; ++shell) {
        const double x = EdgeEnergy(z, shell, nullptr);
        if (x > kFitLowKeV && x < kFitHighKeV)
            e.push_back(x);
    }
    std::sort(e.begin(), e.end());
    e.erase(std::unique(e.begin(), e.end()), e.end());
    return e;
}

namespace {

void appendCurve(std::vector<std::string> &row, const char *name, const Curve &c)
{
    row.push_back(name);
    row.push_back(std::to_string(c.pieces.size()));
    for (const Piece &p : c.pieces) {
        row.push_back(num(p.lo, 7));
        for (double a : p.a)
            row.push_back(num(a, 10));
    }
    row.push_back(num(c.top, 7));
}

// The precise columns of one element row.
void appendPrecise(std::vector<std::string> &row, int z)
{
    for (int shell : kEdgeShells)
        row.push_back(numOrAbsent(EdgeEnergy(z, shell, nullptr), 7));
    for (int trans : {FL12_TRANS, FL13_TRANS, FL23_TRANS}) {
        xrl_error *error = nullptr;
        const double f = CosKronTransProb(z, trans, &error);
        row.push_back(error ? std::string("=") : num(f));
        xrl_error_free(error);
    }
    const std::vector<double> edges = allEdges(z);
    std::vector<double> bounds{kFitLowKeV};
    bounds.insert(bounds.end(), edges.begin(), edges.end());
    bounds.push_back(kFitHighKeV);

    const FitTarget photo{[z](double e) { return CS_Photo(z, e, nullptr); }, edges, {}};
    appendCurve(row, "photo", fitCurve(photo, bounds, false));
    const FitTarget scatter{
        [z](double e) { return CS_Rayl(z, e, nullptr) + CS_Compt(z, e, nullptr); }, {}, {}};
    appendCurve(row, "scatter", fitCurve(scatter, {kFitLowKeV, kFitHighKeV}, false));

    const char *const shellNames[kShellCurveCount] = {"K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5"};
    for (int s = 0; s < kShellCurveCount; ++s) {
        const int shell = kEdgeShells[s];
        const double edge = EdgeEnergy(z, shell, nullptr);
        const FitTarget partial{[z, shell](double e) { return CS_Photo_Partial(z, shell, e, nullptr); },
                                edges, {}};
        if (!(edge >= kFitLowKeV && edge < kFitHighKeV) || !(partial.f(edge * 1.01) > 0))
            continue;
        std::vector<double> b;
        for (double e : bounds)
            if (e >= edge)
                b.push_back(e);
        appendCurve(row, shellNames[s], fitCurve(partial, b, true));
    }

    const VacancyTransfer t = vacancyTransfer(z);
    row.push_back(kTransferTag);
    row.push_back(std::to_string(kTransferCount));
    for (int i = 0; i < kCascadeShells; ++i)
        for (int j = i + 1; j < kCascadeShells; ++j)
            row.push_back(num(t.to[size_t(i)][size_t(j)]));
}

std::string join(const std::vector<std::string> &fields)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        out += fields[i];
    }
    return out + "\r\n";
}

std::string databaseText()
{
    std::vector<std::string> ruler, schema, header;
    for (int i = 0; i < kPreciseFirstColumn; ++i)
        ruler.push_back(std::to_string(i));

    schema = {"#", "IDLINE", "#"};
    header = {"#Symbol", "Z", "Atomic weight (g/mol)"};
    const char *const edgeSchema[5] = {"AE-K", "AE-L1", "AE-L2", "AE-L3", "#"};
    for (int k = 0; k < 5; ++k) {
        schema.insert(schema.end(), {edgeSchema[k], "#", "#", "#"});
        const std::string n = kEdgeNames[k];
        header.insert(header.end(), {n + " edge (keV)", n + " edge wavelength (A)",
                                     "C above " + n + " (cm2/g per A^3)",
                                     "D above " + n + " (cm2/g per A^4)"});
    }
    schema.insert(schema.end(), {"#", "#"});
    header.insert(header.end(), {"Symbol", "Z"});
    for (const char *l : {"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"}) {
        schema.push_back("#");
        header.push_back(std::string(l) + " (eV)");
    }
    schema.insert(schema.end(), {"#", "#", "#", "w-K", "w-L1", "w-L2", "w-L3"});
    header.insert(header.end(), {"K edge (eV)", "LIII edge (eV)", "LII edge (eV)", "Yield K",
                                 "Yield L1", "Yield L2", "Yield L3"});
    for (const LineDef &d : lineDefs()) {
        const std::string shellLine = std::string(d.shell) + "-" + d.name;
        schema.push_back("E-" + shellLine);
        schema.push_back("Rate-" + shellLine);
        const std::string label = std::string(d.name) + " " + d.transition;
        header.push_back(label + " energy (eV)");
        header.push_back(label + " rate");
    }
    for (const char *m : {"M1", "M2", "M3", "M4", "M5"}) {
        schema.push_back(std::string("w-") + m);
        header.push_back(std::string("Yield ") + m);
    }
    if (schema.size() != size_t(kPreciseFirstColumn))
        std::abort(); // the loader looks for the precise data right after these

    for (const char *n : kEdgeNames)
        header.push_back(std::string(n) + " edge (keV)");
    header.insert(header.end(), {"Coster-Kronig f12", "Coster-Kronig f13", "Coster-Kronig f23",
                                 "Curves from here: name (photo; scatter; K; L1; L2; L3; M1 to M5 "
                                 "shell photoabsorption); piece count n; n times lower end E0 (keV) and "
                                 "a0 a1 a2 a3 of ln(mu cm2/g) = a0 + a1 u + a2 u^2 + a3 u^3 with "
                                 "u = ln(E/E0); upper end (keV). Then transfer; 36; vacancies moved "
                                 "from shell i to shell j per vacancy in i for i < j of K L1 L2 L3 "
                                 "M1 M2 M3 M4 M5; row by row"});

    std::vector<std::vector<std::string>> rows;
    size_t width = header.size();
    for (int z = 1; z <= kLastZ; ++z) {
        const Edges ed = edgesOf(z);
        std::vector<std::string> row = {kSymbols[z], std::to_string(z),
                                        num(AtomicWeight(z, nullptr), 7)};
        for (int k = 0; k < 5; ++k) {
            const double e = ed.e[k];
            const Fit f = e > 0 ? fitRegion(z, ed, k) : Fit{};
            row.push_back(numOrAbsent(e, 7));
            row.push_back(e > 0 ? num(kHc / e, 7) : "=");
            row.push_back(f.ok ? num(f.c) : "=");
            row.push_back(f.ok ? num(f.d) : "=");
        }
        row.push_back(kSymbols[z]);
        row.push_back(std::to_string(z));
        // Principal lines: Ka2, Ka1, Kb (K-M3), La2, La1, Lb1, Lb2 (L3-N4,5).
        const std::vector<std::vector<int>> principal = {
            {KL2_LINE}, {KL3_LINE}, {KM3_LINE}, {L3M4_LINE}, {L3M5_LINE}, {L2M4_LINE},
            {L3N4_LINE, L3N5_LINE}};
        for (const auto &p : principal) {
            const Line l = combinedLine(z, p);
            row.push_back(l.present ? num(l.energy * 1000, 7) : "0");
        }
        row.push_back(numOrAbsent(ed.e[0] * 1000, 7));
        row.push_back(numOrAbsent(ed.e[3] * 1000, 7));
        row.push_back(numOrAbsent(ed.e[2] * 1000, 7));
        for (int shell : {K_SHELL, L1_SHELL, L2_SHELL, L3_SHELL})
            row.push_back(numOrAbsent(FluorYield(z, shell, nullptr)));
        const std::vector<std::string> mLines = keptMLines(z);
        for (const LineDef &d : lineDefs()) {
            const Line l = combinedLine(z, d.lines);
            const bool present
                = l.present && (!isMLine(d) || std::find(mLines.begin(), mLines.end(), d.name) != mLines.end());
            row.push_back(present ? num(l.energy * 1000, 7) : "=");
            row.push_back(present ? num(l.rate) : "=");
        }
        for (int shell : {M1_SHELL, M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL}) {
            xrl_error *error = nullptr;
            const double w = FluorYield(z, shell, &error);
            row.push_back(error ? std::string("=") : numOrAbsent(w));
            xrl_error_free(error);
        }
        appendPrecise(row, z);
        width = std::max(width, row.size());
        rows.push_back(std::move(row));
    }
    // The rows around the elements span every column an element row uses.
    for (size_t i = ruler.size(); i < width; ++i)
        ruler.push_back(std::to_string(i));
    schema.resize(width, "#");
    header.resize(width);
    std::string out = join(ruler) + join(schema) + join(header);
    for (const std::vector<std::string> &row : rows)
        out += join(row);
    std::vector<std::string> closing(width);
    closing[0] = "#End of table";
    out += join(closing);
    return out;
}

// --- fluorescence-yield curves -------------------------------------------

struct Cubic {
    double a[4] = {0, 0, 0, 0};
    double at(double z) const { return a[0] + z * (a[1] + z * (a[2] + z * a[3])); }
};

// Past the cubic's maximum (beyond the elements with data) the curve holds its
// peak instead of falling.
double yieldFrom(const Cubic &p, int z)
{
    if (z <= 0)
        return 0;
    double peak = p.at(1);
    for (int i = 2; i <= z; ++i)
        peak = std::max(peak, p.at(i));
    const double x = std::max(0.0, peak);
    const double x4 = x * x * x * x;
    return x4 / (1 + x4);
}

// Weighted least squares of a cubic in Z (scaled by 1/100) through 4x4 normal
// equations and Gaussian elimination.
Cubic fitCubic(const std::vector<int> &zs, const std::vector<double> &xs,
               const std::vector<double> &ws)
{
    double m[4][5] = {};
    for (size_t i = 0; i < zs.size(); ++i) {
        const double u = zs[i] / 100.0;
        const double pw[4] = {1, u, u * u, u * u * u};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                m[r][c] += ws[i] * pw[r] * pw[c];
            m[r][4] += ws[i] * pw[r] * xs[i];
        }
    }
    eliminate(m);
    Cubic p;
    for (int r = 0; r < 4; ++r)
        p.a[r] = m[r][4] / m[r][r] / std::pow(100.0, r);
    return p;
}

Cubic fitYield(int shell)
{
    std::vector<int> zs;
    std::vector<double> xs, ys;
    for (int z = 1; z <= 120; ++z) {
        const double w = FluorYield(z, shell, nullptr);
        if (w > 0 && w < 1) {
            zs.push_back(z);
            ys.push_back(w);
            xs.push_back(std::pow(w / (1 - w), 0.25));
        }
    }
    std::vector<double> ws(zs.size(), 1.0);
    Cubic p = fitCubic(zs, xs, ws);
    // Pull the fit towards the points worst off in w itself.
    for (int iter = 0; iter < 50; ++iter) {
        for (size_t i = 0; i < zs.size(); ++i)
            ws[i] *= 1 + 20 * std::fabs(yieldFrom(p, zs[i]) - ys[i]);
        p = fitCubic(zs, xs, ws);
    }
    return p;
}

std::string yieldText(int shell, const char *title)
{
    const Cubic p = fitYield(shell);
    std::ostringstream out;
    out << "# Curve 0 of 1, 121 points\n";
    out << "# " << title << ": (w/(1-w))^(1/4) = " << num(p.a[0], 10) << " + " << num(p.a[1], 10)
        << " Z + " << num(p.a[2], 10) << " Z^2 + " << num(p.a[3], 10) << " Z^3\n";
    out << "# x y type\n";
    for (int z = 0; z <= 120; ++z)
        out << z << ' ' << num(yieldFrom(p, z)) << '\n';
    return out.str();
}

bool writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return bool(f);
}

} // namespace

bool writeReferenceData(const std::string &outDir)
{
    namespace fs = std::filesystem;
    const fs::path dir(outDir);
    std::error_code ec;
    fs::create_directories(dir / "FYields", ec);
    if (ec)
        return false;
    return writeFile(dir / "XrayDataBase2.txt", databaseText())
        && writeFile(dir / "FYields" / "y-K.txt",
                     yieldText(K_SHELL, "K-shell fluorescence yield, fitted to xraylib"))
        && writeFile(dir / "FYields" / "y-L.txt",
                     yieldText(L3_SHELL, "L3-shell fluorescence yield, fitted to xraylib"))
        && writeFile(dir / "Dens0.dat", densityTableText())
        && writeFile(dir / "Scattering.txt", scatteringText());
}

} // namespace refgen
