#include "chambers/ionchamber.h"

#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>
#include "refdata/numbers.h"

using norvex::kNaN;

namespace {

// Klein-Nishina over the full sphere at one energy, Simpson in t =
// sin(theta/2) (cos theta = 1 - 2 t^2, d cos theta = -4 t dt): the weights
// and grid points every element's S(x) is summed over.
struct ComptonSphere {
    static constexpr int kSteps = 400; // even
    std::array<double, kSteps + 1> weight{};
    std::array<ScatteringTable::GridPoint, kSteps + 1> at{};

    ComptonSphere(const ScatteringTable &table, double energyKeV)
    {
        const double lambda = kHcKeVAngstrom / energyKeV;
        const double k = energyKeV / kElectronRestKeV;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = double(i) / kSteps;
            const double w = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
            const double u = 1 - 2 * t * t;
            const double p = 1 / (1 + k * (1 - u)); // E'/E
            weight[size_t(i)] = w * 4 * t * p * p * (p + 1 / p - (1 - u * u));
            at[size_t(i)] = table.locate(t / lambda);
        }
    }

    // Compton cross section of one atom (cm2), with the incoherent
    // scattering function S(x).
    double perAtom(const ScatteringTable &table, int z) const
    {
        if (!table.has(z))
            return 0;
        constexpr double kElectronRadiusSq = 7.9407877e-26; // r_e^2, cm2 (CODATA 2018)
        double sum = 0;
        for (int i = 0; i <= kSteps; ++i)
            sum += weight[size_t(i)] * table.incoherent(z, at[size_t(i)]);
        // dsigma/dOmega = r_e^2/2 (...) S, and dOmega = 2 pi d cos theta
        return M_PI * kElectronRadiusSq * sum / (3.0 * kSteps);
    }
};

struct AtomCoefficients {
    double photo = 0, compton = 0, total = 0; // cm2 per atom
    double weight = 0;
};

AtomCoefficients atomCoefficients(const ElementRecord &el, double energyKeV, const ComptonSphere &sphere)
{
    AtomCoefficients a;
    a.weight = el.atomicWeight;
    const double perAtom = el.atomicWeight / kAvogadro;
    if (el.precise.present) {
        const double lnE = std::log(energyKeV);
        const double photo = el.precise.photo.at(energyKeV, lnE);
        const double scattering = el.precise.scattering.at(energyKeV, lnE);
        a.photo = photo * perAtom;
        // Never more than the scattering the fits hold: the rest is coherent.
        a.compton = std::min(sphere.perAtom(scatteringTable(), el.atomicNumber), scattering * perAtom);
        a.total = (photo + scattering) * perAtom;
    } else {
        // Tables without precise data know only the total: all of it photo.
        a.total = a.photo = massAbsorption(el, energyKeV) * perAtom;
    }
    return a;
}
} // namespace

unsigned gasBits(const GasMixture &m)
{
    unsigned bits = 0;
    for (const GasShare &s : m.shares)
        bits |= 1u << int(s.gas);
    return bits;
}

GasTable gasCoefficients(const XrayDatabase &db, double energyKeV, unsigned wanted)
{
    GasTable table{};
    if (!(energyKeV > 0) || !(wanted & kAllGases))
        return table;
    const ComptonSphere sphere(scatteringTable(), energyKeV);
    // Air shares its atoms with N2 and Ar: each element is worked out once.
    std::vector<std::pair<const ElementRecord *, AtomCoefficients>> done;
    for (Gas g : kGases) {
        if (!(wanted & (1u << int(g))))
            continue;
        GasCoefficients &c = table[size_t(int(g))];
        for (const GasAtom &atom : gasAtoms(g)) {
            const auto it = db.elementsBySymbol.find(QLatin1String(atom.symbol));
            if (it == db.elementsBySymbol.end())
                continue;
            auto known = std::find_if(done.begin(), done.end(), [&](const auto &d) { return d.first == &it->second; });
            if (known == done.end())
                known = done.insert(done.end(), {&it->second, atomCoefficients(it->second, energyKeV, sphere)});
            const AtomCoefficients &a = known->second;
            c.photo += atom.count * a.photo;
            c.compton += atom.count * a.compton;
            c.total += atom.count * a.total;
            c.molarMass += atom.count * a.weight;
        }
    }
    return table;
}

double numberDensity(double pressureAtm, double temperatureK)
{
    // per m3 to per cm3
    return pressureAtm * kPascalPerAtm / (kBoltzmann * temperatureK) * 1e-6;
}

double massDensity(const GasTable &gases, const GasMixture &m, double pressureAtm, double temperatureK)
{
    double molar = 0;
    for (const GasShare &s : m.shares)
        molar += s.fraction * gases[size_t(int(s.gas))].molarMass;
    return numberDensity(pressureAtm, temperatureK) * molar / kAvogadro;
}

double comptonElectronKeV(double energyKeV)
{
    return energyKeV / (1 + kElectronRestKeV / energyKeV);
}

ChamberAbsorption chamberAbsorption(const GasTable &gases, const GasMixture &m, double lengthCm, double pressureAtm,
                                    double temperatureK)
{
    double photo = 0, compton = 0, total = 0;
    for (const GasShare &s : m.shares) {
        const GasCoefficients &c = gases[size_t(int(s.gas))];
        photo += s.fraction * c.photo;
        compton += s.fraction * c.compton;
        total += s.fraction * c.total;
    }
    ChamberAbsorption a;
    const double muL = numberDensity(pressureAtm, temperatureK) * total * lengthCm;
    if (!(muL > 0) || !std::isfinite(muL))
        return a;
    const double removed = -std::expm1(-muL);
    a.transmitted = 1 - removed;
    a.photo = removed * photo / total;
    a.compton = removed * compton / total;
    return a;
}

namespace {
// Energy (eV) one photon into the chamber leaves in it, on average.
double depositedEv(const ChamberAbsorption &a, double energyKeV)
{
    return 1000 * (a.photo * energyKeV + a.compton * comptonElectronKeV(energyKeV));
}
} // namespace

double ionCurrent(double flux, const ChamberAbsorption &a, double energyKeV, double wEv)
{
    if (!(wEv > 0))
        return kNaN;
    return flux * depositedEv(a, energyKeV) / wEv * kElementaryCharge;
}

double fluxFromCurrent(double currentA, const ChamberAbsorption &a, double energyKeV, double wEv)
{
    const double deposited = depositedEv(a, energyKeV);
    if (!(deposited > 0) || !(wEv > 0))
        return kNaN;
    return currentA * wEv / (kElementaryCharge * deposited);
}

const std::array<const char *, 6> &gainUnitNames()
{
    static const std::array<const char *, 6> names{{"fA/V", "pA/V", "nA/V", "uA/V", "mA/V", "A/V"}};
    return names;
}

double gainUnitAPerV(const QString &unit)
{
    double factor = 1e-15;
    for (const char *name : gainUnitNames()) {
        if (unit == QLatin1String(name))
            return factor;
        factor *= 1000;
    }
    return 0;
}

QString chamberName(int slot)
{
    static const char *const names[kChamberCount] = {"I0", "It", "Iref"};
    return slot >= 0 && slot < kChamberCount ? QLatin1String(names[slot]) : QString();
}

std::array<ChamberOutcome, kChamberCount> chamberTrain(const GasTable &gases,
                                                      const std::array<ChamberSetup, kChamberCount> &setups,
                                                      double pressureAtm, double temperatureK, double energyKeV,
                                                      double sampleTransmission, double incidentFlux)
{
    std::array<ChamberOutcome, kChamberCount> out;
    double flux = incidentFlux;
    for (int i = 0; i < kChamberCount; ++i) {
        ChamberOutcome &o = out[size_t(i)];
        o.absorption = chamberAbsorption(gases, setups[size_t(i)].gases, setups[size_t(i)].lengthCm, pressureAtm,
                                         temperatureK);
        o.wEv = mixtureWEv(setups[size_t(i)].gases);
        if (std::isfinite(flux)) {
            o.fluxIn = flux;
            // An empty chamber carries no current rather than none known.
            o.currentA = setups[size_t(i)].gases.empty() ? 0.0 : ionCurrent(flux, o.absorption, energyKeV, o.wEv);
        }
        flux *= o.absorption.transmitted;
        if (i == ChamberI0)
            flux *= sampleTransmission;
    }
    return out;
}

GasMixture suggestGas(const GasTable &gases, double lengthCm, double pressureAtm, double temperatureK, double wanted)
{
    GasMixture best;
    double bestMiss = std::numeric_limits<double>::infinity();
    auto consider = [&](const GasMixture &m) {
        const double miss =
            std::fabs(chamberAbsorption(gases, m, lengthCm, pressureAtm, temperatureK).absorbed() - wanted);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = m;
        }
    };
    for (Gas g : kGases)
        consider(GasMixture{{{g, 1}}});
    constexpr int kSteps = 20; // 5 %
    for (int i = 0; i < kGasCount; ++i)
        for (int j = i + 1; j < kGasCount; ++j)
            for (int k = 1; k < kSteps; ++k)
                consider(GasMixture{{{kGases[size_t(i)], double(k) / kSteps},
                                     {kGases[size_t(j)], double(kSteps - k) / kSteps}}});
    return best;
}
