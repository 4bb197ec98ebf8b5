#include "document/sampledocument.h"
#include "refdata/denstable.h"
#include "tools/scattercheck.h"

#include "absorption/samplecalculator.h"
#include "document/samplefile.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluocalculator.h"
#include "fluorescence/scatter.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <xraylib.h>

#include <cmath>
#include <map>

namespace refgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Sample {
    const char *name;
    const char *target;
    const char *binder;
    double targetMg;
    double binderMg;
    double e0;
};
const Sample kSamples[] = {
    {"Fe2O3 in BN, 10 keV", "Fe2O3", "BN", 10, 100, 10},
    {"1 wt % NiO in cellulose, 9 keV", "NiO", "C6H10O5", 1, 99, 9},
    {"PbO in BN, 16 keV", "PbO", "BN", 10, 100, 16},
};
constexpr double kDiameterCm = 0.7;
constexpr double kDistanceCm = 20;
constexpr double kRadiusCm = 0.5;
constexpr double kAirCm = 15;
constexpr double kPolarisation = 0.95;
constexpr double kWindowCm = 12.5e-4;
constexpr double kCrystalCm = 0.045;

// Mass fractions by Z of a formula, from xraylib's parser.
std::map<int, double> massFractions(const char *formula)
{
    std::map<int, double> out;
    compoundData *c = CompoundParser(formula, nullptr);
    if (!c)
        return out;
    for (int i = 0; i < c->nElements; ++i)
        out[c->Elements[i]] += c->massFractions[i];
    FreeCompoundData(c);
    return out;
}

// g/cm2 of every element of the tablet.
std::map<int, double> areaMasses(const Sample &s)
{
    const double area = kPi * kDiameterCm * kDiameterCm / 4;
    std::map<int, double> out;
    for (auto [formula, mg] : {std::make_pair(s.target, s.targetMg), std::make_pair(s.binder, s.binderMg)})
        for (auto [z, w] : massFractions(formula))
            out[z] += w * mg * 1e-3 / area;
    return out;
}

double muT(const std::map<int, double> &masses, double e)
{
    double sum = 0;
    for (auto [z, m] : masses)
        sum += m * CS_Total(z, e, nullptr);
    return sum;
}

// Dry air by mole fraction as an ideal gas at the form's chamber
// temperature and pressure (295 K, 1 atm), g/cm3.
double airDensity()
{
    const double molar = 0.7808 * 2 * AtomicWeight(7, nullptr) + 0.2095 * 2 * AtomicWeight(8, nullptr)
        + 0.0093 * AtomicWeight(18, nullptr) + 0.0004 * (AtomicWeight(6, nullptr) + 2 * AtomicWeight(8, nullptr));
    return 101325 * molar / (8.314462618 * 295) * 1e-6;
}

double airTransmission(double e)
{
    // xraylib's own dry air, by weight (NIST), at the program's density.
    compoundDataNIST *air = GetCompoundDataNISTByName("Air, Dry (near sea level)", nullptr);
    double mu = 0;
    for (int i = 0; air && i < air->nElements; ++i)
        mu += air->massFractions[i] * CS_Total(air->Elements[i], e, nullptr);
    if (air)
        FreeCompoundDataNIST(air);
    return std::exp(-mu * airDensity() * kAirCm);
}

} // namespace

double referenceEfficiency(int crystal, double e)
{
    return std::exp(-CS_Total(4, e, nullptr) * ElementDensity(4, nullptr) * kWindowCm)
           * -std::expm1(-CS_Photo(crystal, e, nullptr) * ElementDensity(crystal, nullptr) * kCrystalCm);
}

// Reed and Ware: 1/2 w_K p (tau_K / tau) [1 - (tau_i / tau) ln(1 + tau / tau_i)].
double referenceEscape(int crystal, int firstLine, int lastLine, double share, double e)
{
    double rate = 0, weighted = 0;
    for (int l = firstLine; l >= lastLine; --l) {
        const double r = RadRate(crystal, l, nullptr);
        rate += r;
        weighted += r * LineEnergy(crystal, l, nullptr);
    }
    const double line = weighted / rate;
    const double tau = CS_Photo(crystal, e, nullptr);
    const double ratio = CS_Photo(crystal, line, nullptr) / tau;
    return 0.5 * FluorYield(crystal, K_SHELL, nullptr) * share * CS_Photo_Partial(crystal, K_SHELL, e, nullptr) / tau
           * (1 - ratio * std::log1p(1 / ratio));
}

namespace {

// Photons/s into the detector's disc per g/cm2 of element z and incident
// photon: the polarised cross sections (horizontal part with phi from the
// orbit plane, vertical part a quarter turn on) integrated over the disc at
// 90 degrees in the orbit plane, on a polar grid.
double discIntegral(int z, double e, bool compton)
{
    constexpr int kRings = 40, kSpokes = 72;
    double sum = 0;
    for (int i = 0; i < kRings; ++i) {
        const double r = kRadiusCm * (i + 0.5) / kRings;
        const double dr = kRadiusCm / kRings;
        for (int j = 0; j < kSpokes; ++j) {
            const double a = 2 * kPi * (j + 0.5) / kSpokes;
            // Disc centre along x (polarisation, orbit plane), beam along z.
            const double x = kDistanceCm, y = r * std::sin(a), zc = r * std::cos(a);
            const double d = std::sqrt(x * x + y * y + zc * zc);
            const double theta = std::acos(zc / d);
            const double phi = std::atan2(y, x);
            const double solid = kDistanceCm / (d * d * d) * r * dr * (2 * kPi / kSpokes);
            auto dcs = [&](double ph) {
                return compton ? DCSP_Compt(z, e, theta, ph, nullptr) : DCSP_Rayl(z, e, theta, ph, nullptr);
            };
            sum += solid * (0.5 * (1 + kPolarisation) * dcs(phi) + 0.5 * (1 - kPolarisation) * dcs(phi - kPi / 2));
        }
    }
    return sum;
}

} // namespace

std::vector<CheckRow> scatterCheck(const XrayDatabase &db)
{
    std::vector<CheckRow> rows;
    const DensTable densities;
    SampleDocument doc(db, &densities);
    for (const Sample &s : kSamples) {
        SampleInputs in;
        in.target = QString::fromLatin1(s.target);
        in.binder = QString::fromLatin1(s.binder);
        in.targetMg = s.targetMg;
        in.binderMg = s.binderMg;
        in.diameterMm = kDiameterCm * 10;
        in.excitationKeV = s.e0;
        in.given = {QStringLiteral("target"), QStringLiteral("target_mg"), QStringLiteral("binder_mg"),
                    QStringLiteral("diameter_mm")};
        doc.load(in);
        const ScatterPeaks ours = scatterPeaks(doc.results().fluo, scatteringTable());

        const std::map<int, double> masses = areaMasses(s);
        const double i0 = in.i0;
        // Beam and detector at the form's 45 degrees to the surface, 90 apart.
        const double sin45 = std::sqrt(0.5);
        for (bool compton : {false, true}) {
            const double e = compton ? ComptonEnergy(s.e0, kPi / 2, nullptr) : s.e0;
            const double a = (muT(masses, s.e0) + muT(masses, e)) / sin45;
            double scattered = 0;
            for (auto [z, m] : masses)
                scattered += m * discIntegral(z, s.e0, compton);
            const double reference
                = i0 * scattered * -std::expm1(-a) / (a * sin45) * airTransmission(e) * referenceEfficiency(14, e);
            rows.push_back({s.name, compton ? "Compton" : "elastic",
                            compton ? ours.compton.intensity : ours.elastic.intensity, reference, 0.03});
        }
    }

    // The detector alone, at the lines and scatter energies of the samples.
    const ElementRecord &be = db.elementsBySymbol.at(QStringLiteral("Be"));
    const double energies[] = {2.5, 6.4, 7.47, 9.0, 10.0, 10.55, 12.6, 16.0, 20.0};
    for (int crystal : {14, 32}) {
        const bool ge = crystal == 32;
        const ElementRecord &el = db.elementsBySymbol.at(ge ? QStringLiteral("Ge") : QStringLiteral("Si"));
        DetectorFields f;
        f.material = ge ? DetectorMaterial::Ge : DetectorMaterial::Si;
        const Detector d = makeDetector(f, 0.3, &be, scatteringTable().density(4), &el,
                                        scatteringTable().density(crystal));
        const std::string name = ge ? "Ge" : "Si";
        for (double e : energies) {
            char at[32];
            std::snprintf(at, sizeof at, " %g keV", e);
            rows.push_back({"detector", "efficiency " + name + at, d.efficiency(e), referenceEfficiency(crystal, e), 0.01});
            if (!(e > EdgeEnergy(crystal, K_SHELL, nullptr)))
                continue;
            // Si: all K emission as Ka; Ge: Ka (KL1..KL3) and Kb (KM2..KN5).
            if (ge) {
                rows.push_back({"detector", "escape Ge Ka" + std::string(at), d.escapeFraction(0, e),
                                referenceEscape(crystal, KL1_LINE, KL3_LINE, RadRate(crystal, KA_LINE, nullptr), e), 0.02});
                rows.push_back({"detector", "escape Ge Kb" + std::string(at), d.escapeFraction(1, e),
                                referenceEscape(crystal, KM2_LINE, KN5_LINE, RadRate(crystal, KB_LINE, nullptr), e), 0.02});
            } else {
                rows.push_back({"detector", "escape Si Ka" + std::string(at), d.escapeFraction(0, e),
                                referenceEscape(crystal, KL1_LINE, KL3_LINE, 1.0, e), 0.02});
            }
        }
    }
    return rows;
}

} // namespace refgen
