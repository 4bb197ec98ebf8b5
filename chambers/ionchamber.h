#pragma once

#include "chambers/gasmixture.h"
#include "refdata/scattering.h" // kElectronRestKeV

#include <array>
#include <limits>

class XrayDatabase;

// Cross sections of one molecule of a gas at one energy (cm2).
struct GasCoefficients {
    double photo = 0;
    double compton = 0;
    double total = 0; // photo + Compton + coherent
    double molarMass = 0; // g/mol
};
using GasTable = std::array<GasCoefficients, kGasCount>;

// Gases as bits (1 << int(Gas)): a mixture's, or all of them.
constexpr unsigned kAllGases = (1u << kGasCount) - 1;
unsigned gasBits(const GasMixture &m);

// The gases of `wanted` at `energyKeV` (the others stay 0): photoabsorption
// and total from the precise cross sections, Compton from the incoherent
// scattering functions integrated over all angles.
GasTable gasCoefficients(const XrayDatabase &db, double energyKeV, unsigned wanted = kAllGases);

constexpr double kBoltzmann = 1.380649e-23;        // J/K
constexpr double kAvogadro = 6.02214076e23;        // 1/mol
constexpr double kElementaryCharge = 1.602176634e-19; // C
constexpr double kPascalPerAtm = 101325;

// Ideal gas: molecules per cm3, and g/cm3 of a mixture.
double numberDensity(double pressureAtm, double temperatureK);
double massDensity(const GasTable &gases, const GasMixture &m, double pressureAtm, double temperatureK);

// Kinetic energy of the electron of a Compton scattering, E / (1 + m_e c^2 / E):
// half the largest transfer, a mean over the angles.
double comptonElectronKeV(double energyKeV);

// What one chamber does to the beam. The photons it removes are attenuated
// by all three processes (coherent included); the removed ones are parted
// by each process's share of the cross section, and the coherently
// scattered ones leave without ionising.
struct ChamberAbsorption {
    double photo = 0;
    double compton = 0;
    double transmitted = 1;
    double absorbed() const { return photo + compton; }
};

ChamberAbsorption chamberAbsorption(const GasTable &gases, const GasMixture &m, double lengthCm, double pressureAtm,
                                    double temperatureK);

// Ion current (A) for a photon flux (1/s) into the chamber, and the reverse;
// NaN where the chamber takes no energy from the beam.
double ionCurrent(double flux, const ChamberAbsorption &a, double energyKeV, double wEv);
double fluxFromCurrent(double currentA, const ChamberAbsorption &a, double energyKeV, double wEv);

// Amplifier sensitivities as real amplifiers print them, fA/V to A/V.
const std::array<const char *, 6> &gainUnitNames();
// A per V of a unit name; 0 for an unknown one.
double gainUnitAPerV(const QString &unit);

// I0 before the sample, It after it, Iref after It behind the reference
// foil's slot (no foil in it: nothing there absorbs).
enum ChamberSlot { ChamberI0, ChamberIt, ChamberIref, kChamberCount };
// "I0", "It", "Iref".
QString chamberName(int slot);

struct ChamberSetup {
    GasMixture gases;
    double lengthCm = 0;
};

struct ChamberOutcome {
    ChamberAbsorption absorption;
    double wEv = 0;
    // photons/s reaching the chamber and its current; NaN without a flux
    double fluxIn = std::numeric_limits<double>::quiet_NaN();
    double currentA = std::numeric_limits<double>::quiet_NaN();
};

// The three chambers in the beam around a sample passing `sampleTransmission`;
// `incidentFlux` reaches I0 (NaN: not known).
std::array<ChamberOutcome, kChamberCount> chamberTrain(const GasTable &gases,
                                                      const std::array<ChamberSetup, kChamberCount> &setups,
                                                      double pressureAtm, double temperatureK, double energyKeV,
                                                      double sampleTransmission, double incidentFlux);

// Among the pure gases and the two-gas mixtures in 5 % steps, the fill of a
// chamber of this length whose absorption comes closest to `wanted`; where
// two come equally close, a pure gas before a mixture, and the gases in the
// order He, N2, Ne, Ar, Kr, Xe, air.
GasMixture suggestGas(const GasTable &gases, double lengthCm, double pressureAtm, double temperatureK,
                      double wanted);
