#pragma once

#include "fluorescence/detector.h"
#include "fluorescence/scatter.h"

#include <QString>

#include <array>

class Composition;

// The fluorescence fields of the form, read at every paint; text that is not
// a number reads as 0.
struct FluoFields {
    double excitationEnergy = 0;   // ExtEnergy, keV
    double i0Flux = 0;             // I0Flux, photons/s
    double distance = 0;           // Distance, cm
    double detRadius = 0;          // DetRadius, cm
    double airThicknessMm = 0;     // AirThickness
    // The air is at the ion chambers' temperature and pressure; its density
    // (g/cm3) is the document's, from the chambers' ideal gas.
    double airTemperatureK = 0;
    double airPressureAtm = 0;
    double airDensity = 0;
    double filter1ThicknessMm = 0; // Filter1Thickness
    double filter1Density = 0;     // Filter1Density, g/cm3
    double filter2ThicknessMm = 0; // Filter2Thickness
    double filter2Density = 0;     // Filter2Density, g/cm3
    double detResolution = 0;      // DetResolution: peak FWHM, keV
    double mcaResolution = 0;      // MCAResolution: channel width, keV
    bool integrated = true;        // IntensityInt checked
    bool secondary = false;        // secondary fluorescence of a tablet
    bool filmOnBase = false;       // FilmOnBase: target film on a binder base
    // Beam and detector against the sample surface (the F-XAFS panel's).
    double incidenceDeg = 45;
    double exitDeg = 45;
    double scatterAngleDeg = 90;   // typed: detector against the beam, in the orbit plane
    bool scatterAngleAuto = true;  // ... or incidence + exit
    double polarisation = 0.95;    // linear, in the orbit plane; 0 for a tube
    DetectorFields detector;
};

// The scattering angle the detector sees, degrees: incidence + exit with the
// detector in the plane of beam and surface normal, on the far side of the
// normal from the source (45/45: 90, 90/90: backscattering), or as typed.
double scatterAngleDeg(const FluoFields &f);

// Dry air by weight: NIST "Air, Dry (near sea level)" (ICRU Report 37; the
// same fractions as xraylib's NIST compound of that name and PyMca's "Air").
// Its molecule shares (N2 78.08 %, O2 20.95 %, Ar 0.93 %) are no atom shares.
struct AirShare {
    const char *symbol;
    double massFraction;
};
constexpr std::array<AirShare, 4> kDryAir{{{"N", 0.755267}, {"O", 0.231781}, {"Ar", 0.012827}, {"C", 0.000124}}};
// "N 75.5 O 23.2 Ar 1.28 C 0.0124 wt%": what files and the window show.
QString airCompositionText();

// Share of all directions that a disc detector of radius R at distance D on
// its axis sees: Omega / 4 pi = (1 - D / sqrt(D^2 + R^2)) / 2, at most 1/2.
// 0 for D <= 0 or R <= 0 (refused as inputs).
double solidAngleFraction(double radius, double distance);

// What lies between sample and detector. The compositions are the window's;
// the amounts are moles of formula units per cm2 of beam cross-section.
struct DetectionPath {
    const Composition *air = nullptr;
    const Composition *filter1 = nullptr;
    const Composition *filter2 = nullptr;
    double solidAngleFraction = 0;
    double airDensity = 0; // g/cm3
    double airPerArea = 0;
    double filter1PerArea = 0; // 0 while filter 1 is not a valid material
    double filter2PerArea = 0;
};
DetectionPath detectionPath(const FluoFields &fields, const Composition &air, const Composition &filter1,
                            const Composition &filter2);

// Share of photons of energy E (keV) that cross air and filters.
double pathTransmission(const DetectionPath &path, double energyKeV);

// The sample as the fluorescence sees it: both compositions (an empty
// binder when there is none), N = tgtPerArea (target formula moles per cm2),
// r = bndPerTgt, T = thickness (cm). A film lies on its base as a layer of
// its own, facing beam and detector; a tablet is one mixed layer.
struct FluoSample {
    const Composition *target = nullptr;
    const Composition *binder = nullptr;
    double tgtPerArea = 0;
    double bndPerTgt = 0;
    double thickness = 0;
    bool film = false;
};

// The sample's mu t at E, as the scan plots it.
double sampleMuT(const FluoSample &sample, double energyKeV);

// Beam in at phi and fluorescence out at theta to the surface, as sines; an
// angle outside 0-180 degrees has none (0).
struct FluoGeometry {
    double sinIn = 1;
    double sinOut = 1;
};
FluoGeometry fluoGeometry(double incidenceDeg, double exitDeg);

// Emission per incident photon of a layer of mu t muTIn at E0 and muTOut at
// the line, per unit of its own emitters' mu t at E0 (Sherman):
//   (1 / sin phi) [1 - exp(-A)] / A,  A = muTIn / sin phi + muTOut / sin theta.
// 0 where an angle leaves no path out of the surface (sin <= 0).
double pathFactor(const FluoGeometry &g, double muTIn, double muTOut);

// s of exp(-(E - El)^2 / s) for a peak of the given FWHM (keV).
double peakWidthParameter(double fwhm);
// c = w g: turns a peak height into counts per channel of width w (keV), g
// being the height of a peak of unit area.
double integratedFactor(double channelWidth, double fwhm);

// Everything one paint's line intensities and peaks depend on, worked out once.
struct FluoSetup {
    FluoSample sample;
    DetectionPath path;
    double excitationEnergy = 0; // E0, keV
    double i0Flux = 0;
    FluoGeometry geometry;
    double muTAtExcitation = 0;  // sampleMuT(E0)
    double filmMuTAtExcitation = 0; // the target's part of it: the film's own
    double peakWidth = 0;        // s
    double integratedFactor = 0; // c
    bool integrated = true;
    bool secondary = false;      // tablets only: a film has none
    double fwhm = 0;             // keV, the peak width s and c stand for
    ScatterGeometry scatter;
    Detector detector;
};

// The records the detector is made of, with their densities; a null record
// leaves its part out (no window, or an ideal crystal without escape).
struct DetectorElements {
    const ElementRecord *beryllium = nullptr;
    const ElementRecord *silicon = nullptr;
    const ElementRecord *germanium = nullptr;
    double berylliumDensity = 0;
    double siliconDensity = 0;
    double germaniumDensity = 0;
};
// Moves a setup to another excitation energy, with what depends on it.
void setExcitation(FluoSetup &setup, double e0);
FluoSetup makeFluoSetup(const FluoFields &fields, const FluoSample &sample, const DetectionPath &path,
                        const DetectorElements &detector = DetectorElements());

// Photons/s at the detector of a line of energy E (keV), line factor f (yield
// times branching) and excitation term B (edge jump at E0, cm2 per formula
// mole), for a line of a target term or, with binderTerm, of a binder term.
// Beam and line cross the layers at the setup's angles (pathFactor). In a
// film on a base, film lines see the film's absorption alone, base lines the
// beam after the film and the film again on their way out.
// 0 where the model has no finite value: distance 0, a tablet of thickness
// 0, an angle outside 0-180 degrees.
double lineIntensity(const FluoSetup &setup, double energyKeV, double lineFactor, double excitation,
                     bool binderTerm);

// Photons/s at the detector of `emitted` photons of energy E per incident
// photon and unit line factor: the path, I0, the solid angle and the
// detector's efficiency applied; 0 where that is not finite.
double detectedIntensity(const FluoSetup &setup, double energyKeV, double lineFactor, double emitted);
