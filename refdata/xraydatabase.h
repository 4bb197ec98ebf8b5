#pragma once

#include "refdata/crosssections.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

struct ShellValue {
    QString shell;
    double value = -1;
};

struct EmissionLine {
    QString name;  // "Ka1", "Lb215", "LI", "Ma", ...
    QString shell; // "K", "L1", "L2", "L3", "M1".."M5"
    double energy = 0; // keV
    double rate = 0;   // share of the shell's radiative transitions
};

// Slots of the shell-indexed fields, one per shell of the database's shell
// names: K, L1, L2, L3, M1..M5, the same order as the edges.
constexpr int kShellSlots = 9;
constexpr int kEdgeCount = 5;      // K, LI, LII, LIII, MI
constexpr int kMainLineCount = 7;  // Ka2, Ka1, Kb, La2, La1, Lb1, Lb2

// Wavelength in angstrom of a photon of the given energy in keV.
constexpr double kHcKeVAngstrom = 12.3984172;

struct ElementRecord {
    QString symbol;
    int atomicNumber = -1;
    double atomicWeight = -1;
    std::array<double, kEdgeCount> edgeEnergy{{-1, -1, -1, -1, -1}};
    std::array<double, kEdgeCount> coefC{{-1, -1, -1, -1, -1}};
    std::array<double, kEdgeCount> coefD{{-1, -1, -1, -1, -1}};
    std::array<double, kMainLineCount> mainLineEnergy{{0, 0, 0, 0, 0, 0, 0}};
    std::array<ShellValue, kShellSlots> yieldByShell{};
    std::array<std::vector<EmissionLine>, kShellSlots> linesByShell{};
    // Fitted cross sections from the columns after the table's own; absent in
    // a table without them, where C and D serve.
    CrossSections precise;
};

// The region of an element's absorption at energy E (keV): the first edge, in
// the order K, LI, LII, LIII, MI, lying strictly below E (an absent edge, -1,
// lies below every energy); -1 when E is not above any edge.
inline int absorptionRegion(const ElementRecord &el, double energyKeV)
{
    for (int k = 0; k < kEdgeCount; ++k)
        if (el.edgeEnergy[k] < energyKeV)
            return k;
    return -1;
}

// C lambda^3 - D lambda^4 (cm2/g) of region k at wavelength lambda (angstrom);
// 0 when the region lacks either coefficient.
inline double regionAbsorption(const ElementRecord &el, int k, double lambda)
{
    const double c = el.coefC[k];
    const double d = el.coefD[k];
    if (!(c > 0 && d > 0))
        return 0.0;
    const double l3 = lambda * lambda * lambda;
    return c * l3 - d * l3 * lambda;
}

// Mass attenuation coefficient (cm2/g) of an element at energy E (keV):
// photoabsorption plus scattering from the precise data; without it, C and D of
// the region whose edge lies just below E, without falling through to the next
// one when it has no coefficients.
double massAbsorption(const ElementRecord &el, double energyKeV);

// The same with lnE = ln(E / keV) worked out once for all elements of a
// material; inline, as the scans call it per element and energy.
inline double massAbsorption(const ElementRecord &el, double energyKeV, double lnE)
{
    return el.precise.present ? el.precise.total(energyKeV, lnE) : massAbsorption(el, energyKeV);
}

// Edge `edge` (0..8 = K, LI, LII, LIII, MI, MII, MIII, MIV, MV) in keV, -1 when
// absent; a table without precise data knows the first five only.
double edgeEnergyAt(const ElementRecord &el, int edge);

// Photoabsorption alone (cm2/g); 0 without precise data.
double photoAbsorption(const ElementRecord &el, double energyKeV);

// Photoabsorption of shell 0..8 = K, L1, L2, L3, M1..M5 (cm2/g); 0 at or
// below the shell's edge and without precise data.
double shellPhotoAbsorption(const ElementRecord &el, int shell, double energyKeV);
// The same with lnE = ln(E / keV) worked out once for all shells.
double shellPhotoAbsorption(const ElementRecord &el, int shell, double energyKeV, double lnE);

// Coster-Kronig factor f12, f13 or f23; -1 when the data has none.
inline double costerKronig(const ElementRecord &el, CosterKronig which)
{
    return el.precise.costerKronig[which];
}

class XrayDatabase {
public:
    XrayDatabase() = default;
    // Records are referenced by compositions: the database is never copied.
    XrayDatabase(const XrayDatabase &) = delete;
    XrayDatabase &operator=(const XrayDatabase &) = delete;

    // Loads ":XrayDataBase2.txt"; if it cannot be opened, says so on standard
    // output and ends the process with status 1.
    void load();
    // Loads any table file; false (and nothing changed) if it cannot be opened.
    bool loadFrom(const QString &path);

    // std::map: nodes never move, so references to records stay valid while
    // other keys are added. Subscripting an absent key stores a default record.
    std::map<int, ElementRecord> elementsByZ;
    std::map<QString, ElementRecord> elementsBySymbol;
    QStringList shellNames = defaultShellNames();
    static QStringList defaultShellNames();
};
