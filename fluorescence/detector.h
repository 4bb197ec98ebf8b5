#pragma once

#include <array>

struct ElementRecord;

// The energy-dispersive detector: crystal, entrance window, resolution.
enum class DetectorMaterial { Si, Ge };

struct DetectorFields {
    DetectorMaterial material = DetectorMaterial::Si;
    double crystalMm = 0.45;  // crystal thickness
    double windowUm = 12.5;   // Be entrance window
    bool fwhmAuto = false;    // resolution from Fano statistics and noise
    double noiseFwhmKeV = 0.08; // electronic noise, for the automatic resolution
};

// Escape lines of a crystal: Si Ka (Kb folded into it), Ge Ka and Kb.
constexpr int kMaxEscapeLines = 2;

// What the detector does to photons of energy E, worked out once per paint.
// A default one (no records) detects everything and has no escape.
struct Detector {
    const ElementRecord *window = nullptr;
    const ElementRecord *crystal = nullptr;
    double windowPerArea = 0;  // g/cm2
    double crystalPerArea = 0; // g/cm2
    double kEdge = 0;          // crystal's K edge, keV
    double kYield = 0;
    int escapeCount = 0;
    std::array<double, kMaxEscapeLines> escapeEnergy{}; // keV, of the crystal's own line
    std::array<double, kMaxEscapeLines> escapeShare{};  // of the K-shell's radiative transitions
    const char *escapeName[kMaxEscapeLines] = {"", ""};
    bool fwhmAuto = false;
    double fixedFwhm = 0; // keV
    double noiseFwhm = 0; // keV
    double fano = 0;
    double pairEnergy = 0; // keV per electron-hole pair

    // Share of the photons reaching the window that the crystal absorbs:
    // exp(-mu_Be rho t) (1 - exp(-tau_crystal rho t)), with the window's total
    // attenuation and the crystal's photoabsorption, at normal incidence.
    double efficiency(double energyKeV) const;
    // Share of detected photons of energy E whose absorption in the crystal
    // lets escape line i leave it (Reed and Ware, planar detector at normal
    // incidence, semi-infinite crystal):
    //   f = 1/2 w_K p_i (tau_K / tau)(E) [1 - (tau_i / tau) ln(1 + tau / tau_i)]
    // with tau = tau(E), tau_i = tau(E_i), p_i the line's share of K emission.
    // 0 at or below the K edge.
    double escapeFraction(int i, double energyKeV) const;
    // Peak FWHM at E (keV): the fixed one, or with "auto"
    //   FWHM^2 = noise^2 + 2.355^2 eps F E.
    double fwhm(double energyKeV) const;
};

// The detector of the fields, with the records of Be and of the crystal's
// element (null records leave that part out) and the densities given.
Detector makeDetector(const DetectorFields &fields, double fixedFwhmKeV, const ElementRecord *beryllium,
                      double berylliumDensity, const ElementRecord *crystal, double crystalDensity);
