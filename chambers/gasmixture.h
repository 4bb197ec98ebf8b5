#pragma once

#include <QString>

#include <array>
#include <vector>

// The fill gases an ion chamber takes.
enum class Gas { He, N2, Ne, Ar, Kr, Xe, Air };
constexpr int kGasCount = 7;
constexpr std::array<Gas, kGasCount> kGases{{Gas::He, Gas::N2, Gas::Ne, Gas::Ar, Gas::Kr, Gas::Xe, Gas::Air}};

// "He", "N2", "Ne", "Ar", "Kr", "Xe", "air": as typed and written.
QString gasName(Gas g);

// Atoms of one molecule (for air: of one mole-fraction-weighted molecule).
struct GasAtom {
    const char *symbol;
    double count;
};
const std::vector<GasAtom> &gasAtoms(Gas g);

// Mean energy per ion pair (eV) of the pure gas.
double gasWEv(Gas g);

struct GasShare {
    Gas gas = Gas::N2;
    double fraction = 1; // mole fraction
};

// Gases by mole fraction, summing to 1; empty: no gas (an empty chamber).
struct GasMixture {
    std::vector<GasShare> shares;
    bool empty() const { return shares.empty(); }
};

// How far the mole fractions of a mixture may miss 1.
constexpr double kFractionTolerance = 1e-6;

// "N2:0.5,He:0.5" (a single gas may stand alone: "Ar"); blank text is no
// gas. False, with why, for an unknown gas, a fraction outside 0..1, a gas
// named twice or fractions whose sum is not 1.
bool parseGasMixture(const QString &text, GasMixture &out, QString &error);
// The reverse: "N2:0.5,He:0.5", every share with its fraction.
QString gasMixtureText(const GasMixture &m);
// Mole-fraction mean of the gases' W values; 0 for no gas.
double mixtureWEv(const GasMixture &m);
