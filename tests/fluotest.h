#pragma once

// Shared pieces of the fluorescence tests: the scan's grid, the form's
// default fields, the window's air, and the intensity model worked out
// term by term from the compositions, independently of the code under test.
#include "tests/compositions.h"
#include "absorption/composition.h"
#include "fluorescence/detectionpath.h"
#include "fluorescence/fluocalculator.h"
#include "fluorescence/fluolines.h"
#include "refdata/xraydatabase.h"
#include "refdata/yieldcurve.h"

#include <algorithm>
#include <array>
#include <cmath>

// As the scan makes it: (hi - lo) / 1999 i + lo.
inline EnergyGrid linearGrid(double lo, double hi)
{
    EnergyGrid g;
    for (int i = 0; i < kScanPoints; ++i)
        g[i] = (hi - lo) / (kScanPoints - 1) * i + lo;
    return g;
}

// The form's defaults: E0 10 keV, 1e10 photons/s, detector of 0.5 cm at
// 20 cm, 150 mm of air, an Al filter of thickness 0, 0.3 keV FWHM, 0.01 keV
// channels, integrated mode.
inline FluoFields defaultFields()
{
    FluoFields f;
    f.excitationEnergy = 10;
    f.i0Flux = 1e10;
    f.distance = 20;
    f.detRadius = 0.5;
    f.airThicknessMm = 150;
    // Air of 0 degrees C, as the references below were worked out for.
    f.airTemperatureK = 273.15;
    f.airPressureAtm = 1;
    f.airDensity = 0.001293;
    f.filter1ThicknessMm = 0;
    f.filter1Density = 2.7;
    f.detResolution = 0.3;
    f.mcaResolution = 0.01;
    f.integrated = true;
    return f;
}

// The program's air; test_fluo_path holds its transmission to xraylib's.
inline Composition airOf(const XrayDatabase &db)
{
    return FluoCalculator(db).air;
}

// Omega / 4 pi of a disc of radius r at distance d on its axis.
inline double discFraction(double r, double d)
{
    return 0.5 * (1 - d / std::sqrt(d * d + r * r));
}

// The shipped data as the fluorescence tests use it: the database, both
// yield curves, the window's air and an Al filter.
struct FluoData {
    XrayDatabase db;
    YieldCurve kYield{};
    YieldCurve lYield{};
    Composition air;
    Composition filter1;

    void load()
    {
        db.load();
        loadYieldCurve(kYield.data(), 130, QStringLiteral(":FYields/y-K.txt"));
        loadYieldCurve(lYield.data(), 130, QStringLiteral(":FYields/y-L.txt"));
        air = airOf(db);
        filter1 = make("Al");
    }
    Composition make(const char *formula) const { return composition(db, formula); }
};

// Everything the intensity of one line depends on, spelt out.
struct ModelInputs {
    const Composition *target = nullptr;
    const Composition *binder = nullptr;
    const Composition *air = nullptr;
    const Composition *filter1 = nullptr;
    double n = 0; // target formula moles per cm2
    double r = 0; // binder units per target unit
    double t = 0; // thickness, cm
    double incidenceDeg = 45; // beam and detector against the surface
    double exitDeg = 45;
    double e0 = 0;
    double i0 = 0;
    double omega = 0;
    double airPerArea = 0;
    double filter1PerArea = 0;
};

inline double muTOf(const ModelInputs &m, double e)
{
    double target = 0;
    for (int i = 0; i < int(m.target->terms.size()); ++i)
        target += m.target->elementAbsorption(e, i);
    double binder = 0;
    if (m.binder)
        for (int i = 0; i < int(m.binder->terms.size()); ++i)
            binder += m.binder->elementAbsorption(e, i);
    return m.n * (target + m.r * binder);
}

// Vacancies per shell K, L1, L2, L3 at E0 (cm2 per formula mole): each
// shell's photoabsorption, then what deeper shells hand on: K vacancies to
// every L shell (radiative and Auger), and the Coster-Kronig transfers
// L1 -> L2, L1 -> L3 (directly and through L2) and L2 -> L3.
inline std::array<double, 4> vacanciesOf(const Composition &c, int term, double e0)
{
    const CompositionTerm &t = c.terms[term];
    const ElementRecord &el = *t.element;
    double tau[4];
    for (int k = 0; k < 4; ++k)
        tau[k] = t.amount * el.atomicWeight * shellPhotoAbsorption(el, k, e0);
    const auto &to = el.precise.transfer.to;
    const double k = tau[0];
    const double l1 = tau[1] + to[0][1] * k;
    const double l2 = tau[2] + to[0][2] * k + to[1][2] * l1;
    const double l3 = tau[3] + to[0][3] * k + to[1][3] * l1 + to[2][3] * l2;
    return {k, l1, l2, l3};
}

// S = exp(-path mu) f I0 N B [r] (1 - exp(-A)) / (A sin phi) Omega, with
// A = mu t(E0) / sin phi + mu t(E) / sin theta.
inline double modelIntensity(const ModelInputs &m, double e, double f, double b, bool binderTerm)
{
    const double sinIn = std::sin(m.incidenceDeg * M_PI / 180), sinOut = std::sin(m.exitDeg * M_PI / 180);
    const double a = muTOf(m, m.e0) / sinIn + muTOf(m, e) / sinOut;
    double pathMu = m.airPerArea * m.air->absorption(e);
    if (m.filter1)
        pathMu += m.filter1PerArea * m.filter1->absorption(e);
    const double j = m.n * b * (binderTerm ? m.r : 1.0);
    return std::exp(-pathMu) * f * m.i0 * j * (1 - std::exp(-a)) / (a * sinIn) * m.omega;
}
