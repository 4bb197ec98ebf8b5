#include "fluorescence/countrate.h"

#include "fluorescence/detectionpath.h"
#include "refdata/xraydatabase.h"

#include <algorithm>
#include <cmath>

QString deadTimeModelName(DeadTimeModel m)
{
    return m == DeadTimeModel::NonParalysable ? QStringLiteral("non-paralysable") : QStringLiteral("paralysable");
}

bool deadTimeModelFromName(const QString &name, DeadTimeModel &m)
{
    if (name == QLatin1String("paralysable"))
        m = DeadTimeModel::Paralysable;
    else if (name == QLatin1String("non-paralysable"))
        m = DeadTimeModel::NonParalysable;
    else
        return false;
    return true;
}

double outputCountRate(double icr, double tauS, DeadTimeModel m)
{
    if (!(icr > 0))
        return 0;
    const double x = icr * std::max(tauS, 0.0);
    return m == DeadTimeModel::Paralysable ? icr * std::exp(-x) : icr / (1 + x);
}

double deadTimeFraction(double icr, double tauS, DeadTimeModel m)
{
    if (!(icr > 0))
        return 0;
    const double x = icr * std::max(tauS, 0.0);
    // 1 - exp(-x) without losing small fractions.
    return m == DeadTimeModel::Paralysable ? -std::expm1(-x) : x / (1 + x);
}

bool pastParalysableMaximum(double icr, double tauS, DeadTimeModel m)
{
    return m == DeadTimeModel::Paralysable && tauS > 0 && icr * tauS > 1;
}

std::optional<double> inputRateForDeadTime(double fraction, double tauS, DeadTimeModel m)
{
    if (!(fraction > 0 && fraction < 1) || !(tauS > 0))
        return std::nullopt;
    const double x = m == DeadTimeModel::Paralysable ? -std::log1p(-fraction) : fraction / (1 - fraction);
    return x / tauS;
}

std::optional<double> distanceForSolidAngle(double radius, double share)
{
    // share = (1 - c) / 2 with c = D / sqrt(D^2 + R^2): D = R c / sqrt(1 - c^2).
    if (!(radius > 0) || !(share > 0 && share < 0.5))
        return std::nullopt;
    const double c = 1 - 2 * share;
    const double d = radius * c / std::sqrt((1 - c) * (1 + c));
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

double peakShareIn(double centre, double fwhm, double lo, double hi)
{
    if (!(hi > lo))
        return 0;
    if (!(fwhm > 0))
        return lo <= centre && centre <= hi ? 1 : 0;
    // sigma sqrt(2) = FWHM / (2 sqrt(ln 2)).
    const double w = fwhm / (2 * std::sqrt(std::log(2.0)));
    return 0.5 * (std::erf((hi - centre) / w) - std::erf((lo - centre) / w));
}

namespace {
template <typename F>
void forEachPeak(const LineIntensities &lines, F f)
{
    for (const std::vector<FluoLine> *list : {&lines.table2, &lines.extra})
        for (const FluoLine &l : *list)
            if (l.intensity > 0 && std::isfinite(l.intensity))
                f(l);
}
} // namespace

double windowRate(const LineIntensities &lines, double lo, double hi)
{
    double sum = 0;
    forEachPeak(lines, [&](const FluoLine &l) { sum += l.intensity * peakShareIn(l.energy, l.fwhm, lo, hi); });
    return sum;
}

double totalRate(const LineIntensities &lines)
{
    double sum = 0;
    forEachPeak(lines, [&](const FluoLine &l) { sum += l.intensity; });
    return sum;
}

namespace {
QString peakName(const FluoLine &l)
{
    return l.name.isEmpty() ? l.symbol : l.symbol + QLatin1Char(' ') + l.name;
}
} // namespace

namespace {
// P = 1 - exp(-n tau) without losing small values; 0 where nothing piles up.
double pairProbability(double icr, double tauS)
{
    if (!(icr > 0) || !(tauS > 0) || !std::isfinite(icr) || !std::isfinite(tauS))
        return 0;
    return -std::expm1(-icr * tauS);
}
} // namespace

double pileUpRate(double icr, double tauS)
{
    const double p = pairProbability(icr, tauS);
    return p > 0 ? icr * p / (1 + p) : 0;
}

double singleEventShare(double icr, double tauS)
{
    const double p = pairProbability(icr, tauS);
    return (1 - p) / (1 + p);
}

double pileUpPeaks(const LineIntensities &lines, double tauS, std::vector<FluoLine> &out)
{
    out.clear();
    const double icr = totalRate(lines);
    const double all = pileUpRate(icr, tauS);
    if (!(all > 0) || !std::isfinite(all))
        return 1;
    std::vector<const FluoLine *> peaks;
    forEachPeak(lines, [&](const FluoLine &l) { peaks.push_back(&l); });
    // Each pair's share of the sums: r_i r_j / n^2.
    const double perPair = all / icr / icr;
    struct Pair {
        double rate;
        int i, j;
    };
    std::vector<Pair> pairs;
    pairs.reserve(peaks.size() * (peaks.size() + 1) / 2);
    for (size_t i = 0; i < peaks.size(); ++i)
        for (size_t j = i; j < peaks.size(); ++j)
            pairs.push_back({perPair * peaks[i]->intensity * peaks[j]->intensity * (i == j ? 1 : 2), int(i), int(j)});
    std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.rate > b.rate; });
    double kept = 0;
    for (const Pair &p : pairs) {
        if (all - kept < kPileUpRest * all)
            break;
        kept += p.rate;
        const FluoLine &a = *peaks[size_t(p.i)];
        const FluoLine &b = *peaks[size_t(p.j)];
        FluoLine sum;
        sum.symbol = QStringLiteral("Pile-up");
        sum.name = peakName(a) + QStringLiteral(" + ") + peakName(b);
        sum.energy = a.energy + b.energy;
        sum.intensity = p.rate;
        sum.fwhm = std::hypot(a.fwhm, b.fwhm);
        sum.kind = PeakKind::PileUp;
        out.push_back(sum);
    }
    return singleEventShare(icr, tauS);
}

RoiLine strongestLine(const ElementRecord &el, int shell)
{
    RoiLine r;
    if (shell < 0 || shell >= kShellSlots)
        return r;
    const EmissionLine *best = nullptr;
    for (const EmissionLine &l : el.linesByShell[size_t(shell)])
        if (l.energy > 0 && (!best || l.rate > best->rate))
            best = &l;
    if (!best)
        return r;
    r.valid = true;
    r.z = el.atomicNumber;
    r.shell = shell;
    r.symbol = el.symbol;
    r.name = best->name;
    r.energy = best->energy;
    r.edge = edgeEnergyAt(el, shell);
    return r;
}

bool practicalFilterElement(int z)
{
    switch (z) {
    case 2:  // He
    case 10: // Ne
    case 18: // Ar
    case 36: // Kr
    case 43: // Tc
    case 54: // Xe
    case 61: // Pm
        return false;
    default:
        return z >= 3 && z <= 83;
    }
}

namespace {
// The filter's edge between line and E0 (K first, then L3), or -1.
int edgeBetween(const ElementRecord &el, double line, double e0)
{
    for (int k : {0, 3}) {
        const double e = edgeEnergyAt(el, k);
        if (e > line && e < e0)
            return k;
    }
    return -1;
}
} // namespace

FilterSuggestion suggestFilter(const XrayDatabase &db, int emitterZ, int shell, double lineKeV, double e0,
                               double comptonKeV, double contrast, const std::function<double(int)> &density)
{
    FilterSuggestion s;
    if (!(lineKeV > 0 && e0 > lineKeV) || !(contrast > 0))
        return s;
    auto usable = [&](int z) -> const ElementRecord * {
        if (z == emitterZ || !practicalFilterElement(z))
            return nullptr;
        const auto it = db.elementsByZ.find(z);
        if (it == db.elementsByZ.end() || it->second.atomicNumber != z || !(density(z) > 0))
            return nullptr;
        return edgeBetween(it->second, lineKeV, e0) >= 0 ? &it->second : nullptr;
    };
    const ElementRecord *chosen = nullptr;
    if (shell == 0)
        for (int z : {emitterZ - 1, emitterZ - 2})
            if (!chosen)
                chosen = usable(z);
    if (!chosen) {
        double nearest = 0;
        for (const auto &[z, el] : db.elementsByZ) {
            if (!usable(z))
                continue;
            for (int k : {0, 3}) {
                const double e = edgeEnergyAt(el, k);
                if (e > lineKeV && e < e0 && e > nearest) {
                    nearest = e;
                    chosen = &el;
                }
            }
        }
    }
    if (!chosen)
        return s;
    const double rho = density(chosen->atomicNumber);
    const double muLine = massAbsorption(*chosen, lineKeV);
    const double muE0 = massAbsorption(*chosen, e0);
    const double t = contrast / ((muE0 - muLine) * rho); // cm
    if (!(t > 0) || !std::isfinite(t))
        return s;
    s.valid = true;
    s.element = chosen->symbol;
    s.z = chosen->atomicNumber;
    // The edge that makes it a filter: the highest one between line and E0.
    for (int k : {3, 0}) {
        const double e = edgeEnergyAt(*chosen, k);
        if (e > lineKeV && e < e0) {
            s.edge = k;
            s.edgeKeV = e;
        }
    }
    s.density = rho;
    s.thicknessUm = t * 1e4;
    s.lineTransmission = std::exp(-muLine * rho * t);
    s.elasticTransmission = std::exp(-muE0 * rho * t);
    s.comptonTransmission = comptonKeV > 0 ? std::exp(-massAbsorption(*chosen, comptonKeV) * rho * t) : CountRates::kNone;
    return s;
}

std::optional<double> secondsPerPoint(double jumpRate, double backgroundRate, double relativeNoise,
                                      double floorFraction)
{
    const double j = jumpRate;
    const double n = jumpRate + std::max(backgroundRate, 0.0);
    if (!(j > 0) || !(relativeNoise > 0) || !std::isfinite(n))
        return std::nullopt;
    const double f = std::max(floorFraction, 0.0);
    const double denominator = relativeNoise * relativeNoise * j * j - f * f * n * n;
    if (!(denominator > 0))
        return std::nullopt;
    const double t = n / denominator;
    return std::isfinite(t) ? std::optional<double>(t) : std::nullopt;
}

void applyDeadTime(CountRates &r, const CountRateFields &f, double radius, double distance)
{
    const double tau = f.deadTimeUs * 1e-6;
    r.outputRate = outputCountRate(r.inputRate, tau, f.model);
    r.deadTimeFraction = deadTimeFraction(r.inputRate, tau, f.model);
    r.pastMaximum = pastParalysableMaximum(r.inputRate, tau, f.model);
    r.maxOutputRate = f.model == DeadTimeModel::Paralysable && tau > 0 ? 1 / (std::exp(1.0) * tau) : CountRates::kNone;
    r.distanceForLimitCm = r.i0ShareForLimit = CountRates::kNone;
    const std::optional<double> limit = inputRateForDeadTime(f.deadTimeLimitPercent / 100, tau, f.model);
    if (limit && r.inputRate > 0) {
        // The rate goes with I0 and, air and filters kept, with the solid angle.
        r.i0ShareForLimit = *limit / r.inputRate;
        if (const auto d = distanceForSolidAngle(radius, solidAngleFraction(radius, distance) * r.i0ShareForLimit))
            r.distanceForLimitCm = *d;
    }
}

void applyEdgeJump(CountRates &r, const CountRateFields &f, double roiBelow, double roiAbove, double icrAbove)
{
    r.edgeJumpRate = r.roiBackgroundRate = CountRates::kNone;
    r.secondsPerPoint.reset();
    if (!(icrAbove > 0) || !std::isfinite(roiBelow) || !std::isfinite(roiAbove))
        return;
    const double live = outputCountRate(icrAbove, f.deadTimeUs * 1e-6, f.model) / icrAbove;
    const double jump = std::max(roiAbove - roiBelow, 0.0);
    r.jumpReceived = jump;
    r.backgroundReceived = roiAbove - jump;
    r.inputRateAbove = icrAbove;
    r.edgeJumpRate = jump * live;
    r.roiBackgroundRate = (roiAbove - jump) * live;
    r.secondsPerPoint = secondsPerPoint(r.edgeJumpRate, r.roiBackgroundRate, f.relativeNoise, 0);
}

std::optional<double> secondsPerPointAtFlux(const CountRates &r, const CountRateFields &f, double fluxScale,
                                            double relativeNoise, double floorFraction)
{
    const double icr = r.inputRateAbove * fluxScale;
    if (!(icr > 0) || !std::isfinite(icr) || !std::isfinite(r.jumpReceived) || !std::isfinite(r.backgroundReceived))
        return std::nullopt;
    const double live = outputCountRate(icr, f.deadTimeUs * 1e-6, f.model) / icr;
    return secondsPerPoint(r.jumpReceived * fluxScale * live, r.backgroundReceived * fluxScale * live, relativeNoise,
                           floorFraction);
}
