#pragma once

#include "fluorescence/detector.h"
#include "fluorescence/scatter.h"

class Composition;

// The fluorescence fields of the form, read at every paint; text that is not
// a number reads as 0.
struct FluoFields {
    double excitationEnergy = 0;   // ExtEnergy, keV
    double i0Flux = 0;             // I0Flux, photons/s
    double distance = 0;           // Distance, cm
    double detRadius = 0;          // DetRadius, cm
    double airThicknessMm = 0;     // AirThickness
    double filter1ThicknessMm = 0; // Filter1Thickness
    double filter1Density = 0;     // Filter1Density, g/cm3
    double filter2ThicknessMm = 0; // Filter2Thickness
    double filter2Density = 0;     // Filter2Density, g/cm3
    double detResolution = 0;      // DetResolution: peak FWHM, keV
    double mcaResolution = 0;      // MCAResolution: channel width, keV
    bool integrated = true;        // IntensityInt checked
    bool secondary = false;        // secondary fluorescence of a tablet
    bool filmOnBase = false;       // FilmOnBase: target film on a binder base
    double scatterAngleDeg = 90;   // detector against the beam, in the orbit plane
    double polarisation = 0.95;    // linear, in the orbit plane; 0 for a tube
    DetectorFields detector;
};

// Air is not an input: its density is fixed.
constexpr double kAirDensity = 0.001293; // g/cm3

// pi R^2 / (4 pi D^2), with the constants users compare their numbers with.
double solidAngleFraction(double radius, double distance);

// What lies between sample and detector. The compositions are the window's;
// the amounts are moles of formula units per cm2 of beam cross-section.
struct DetectionPath {
    const Composition *air = nullptr;
    const Composition *filter1 = nullptr;
    const Composition *filter2 = nullptr;
    double solidAngleFraction = 0;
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
FluoSetup makeFluoSetup(const FluoFields &fields, const FluoSample &sample, const DetectionPath &path,
                        const DetectorElements &detector = DetectorElements());

// Photons/s at the detector of a line of energy E (keV), line factor f (yield
// times branching) and excitation term B (edge jump at E0, cm2 per formula
// mole), for a line of a target term or, with binderTerm, of a binder term.
// In a film on a base, film lines see the film's absorption alone, base
// lines the beam after the film and the film again on their way out.
// 0 where the model has no finite value: distance 0, a sample of thickness 0
// or without absorption.
double lineIntensity(const FluoSetup &setup, double energyKeV, double lineFactor, double excitation,
                     bool binderTerm);

// Photons/s at the detector of `emitted` photons of energy E per incident
// photon and unit line factor: the path, I0, the solid angle and the
// detector's efficiency applied; 0 where that is not finite.
double detectedIntensity(const FluoSetup &setup, double energyKeV, double lineFactor, double emitted);
