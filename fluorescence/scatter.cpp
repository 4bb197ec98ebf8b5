#include "fluorescence/scatter.h"

#include "absorption/composition.h"
#include "fluorescence/detectionpath.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kClassicalRadius2 = 7.9407877e-26; // r_e^2, cm2
constexpr double kAvogadro = 6.02214076e23;
constexpr double kFineStructureInverse = 137.035999; // momentum of an atomic unit, in m c units: 1/137
constexpr double kFourPi = 12.566370614359172;

template <typename F>
double perMole(const Composition &c, F perAtom)
{
    double sum = 0;
    for (const CompositionTerm &t : c.terms)
        sum += t.amount * perAtom(t.element->atomicNumber);
    return kAvogadro * sum;
}
} // namespace

double polarisationProjection(const ScatterGeometry &g)
{
    const double s = std::sin(g.angle), c = std::cos(g.angle);
    // 1 - cos a without cancellation for a small disc.
    const double h = 2 * std::sin(g.halfAngle / 2) * std::sin(g.halfAngle / 2);
    const double along = 1 - h + h * h / 3;   // (1 + cos a + cos^2 a) / 3
    const double across = (h - h * h / 3) / 2; // (2 - cos a - cos^2 a) / 6
    const double p = std::min(std::max(g.polarisation, 0.0), 1.0);
    const double m = 0.5 * (1 + p) * (s * s * along + c * c * across) + 0.5 * (1 - p) * across;
    return std::min(std::max(m, 0.0), 1.0);
}

double comptonEnergy(double e, double angle)
{
    return e / (1 + e / kElectronRestKeV * (1 - std::cos(angle)));
}

double momentumTransfer(double e, double angle)
{
    return e / kHcKeVAngstrom * std::sin(angle / 2);
}

double elasticPerMole(const Composition &c, const ScatteringTable &table, double e, const ScatterGeometry &g)
{
    const double x = momentumTransfer(e, g.angle);
    const double thomson = kClassicalRadius2 * (1 - polarisationProjection(g));
    return perMole(c, [&](int z) {
        const double f = table.formFactor(z, x);
        return thomson * f * f;
    });
}

double comptonPerMole(const Composition &c, const ScatteringTable &table, double e, const ScatterGeometry &g)
{
    const double x = momentumTransfer(e, g.angle);
    const double k = comptonEnergy(e, g.angle) / e;
    const double kleinNishina = kClassicalRadius2 / 2 * k * k * (k + 1 / k - 2 * polarisationProjection(g));
    return perMole(c, [&](int z) { return kleinNishina * table.incoherent(z, x); });
}

namespace {
// Compton scattering of a material per formula mole, and the same weighted by
// each element's profile width.
void profileWeights(const Composition *c, const ScatteringTable &table, double x, double scale, double &sum,
                    double &weighted)
{
    if (!c)
        return;
    for (const CompositionTerm &t : c->terms) {
        const int z = t.element->atomicNumber;
        const double w = scale * t.amount * table.incoherent(z, x);
        sum += w;
        weighted += w * table.profileFwhm(z);
    }
}
} // namespace

ScatterPeaks scatterPeaks(const FluoSetup &s, const ScatteringTable &table)
{
    ScatterPeaks peaks;
    const double e0 = s.excitationEnergy;
    const FluoSample &smp = s.sample;
    if (!(e0 > 0) || !smp.target || !smp.binder)
        return peaks;
    const ScatterGeometry &g = s.scatter;
    const double ec = comptonEnergy(e0, g.angle);
    // As a line of unit factor whose excitation term is the scattering into
    // the whole sphere at the detector's rate: lineIntensity applies the
    // detector's share of the sphere, the path and the efficiency.
    auto detected = [&](double energy, double target, double binder) {
        return lineIntensity(s, energy, 1.0, kFourPi * target, false)
               + lineIntensity(s, energy, 1.0, kFourPi * binder, true);
    };
    peaks.elastic.energy = e0;
    peaks.elastic.intensity = detected(e0, elasticPerMole(*smp.target, table, e0, g),
                                       elasticPerMole(*smp.binder, table, e0, g));
    peaks.compton.energy = ec;
    peaks.compton.intensity = detected(ec, comptonPerMole(*smp.target, table, e0, g),
                                       comptonPerMole(*smp.binder, table, e0, g));

    double sum = 0, weighted = 0;
    const double x = momentumTransfer(e0, g.angle);
    profileWeights(smp.target, table, x, 1.0, sum, weighted);
    profileWeights(smp.binder, table, x, smp.bndPerTgt, sum, weighted);
    const double profile = sum > 0 ? weighted / sum : 0.0;
    const double q = std::sqrt(std::max(0.0, e0 * e0 + ec * ec - 2 * e0 * ec * std::cos(g.angle)));
    const double spread = profile * q * ec / (kFineStructureInverse * e0);
    peaks.compton.spread = std::isfinite(spread) ? spread : 0.0;
    for (ScatterPeak *p : {&peaks.elastic, &peaks.compton})
        if (!std::isfinite(p->intensity))
            p->intensity = 0;
    return peaks;
}
