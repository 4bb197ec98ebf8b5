#pragma once

#include "refdata/scattering.h" // kElectronRestKeV

class Composition;
struct FluoSetup;

// The detector lies in the orbit plane, the plane of the beam's linear
// polarisation, at `angle` from the beam.
struct ScatterGeometry {
    double angle = 0;        // rad
    double polarisation = 0; // degree of linear polarisation in the orbit plane, 0..1
    double halfAngle = 0;    // angular radius of the detector seen from the sample, rad
};

// <(n.e)^2>: the squared projection of the direction to the detector on the
// polarisation, averaged over the beam's two polarisations ((1 + P) / 2 in the
// orbit plane, (1 - P) / 2 across it) and over the solid angle of the
// detector's disc, the cone of half-angle a (c = cos a = D / sqrt(D^2 + R^2),
// as in solidAngleFraction): <cos^2> = (1 + c + c^2) / 3 along the axis,
// <sin^2> / 2 = (2 - c - c^2) / 6 across it, so
//   (1 + P)/2 [sin^2(t) <cos^2> + cos^2(t) <sin^2>/2] + (1 - P)/2 <sin^2>/2.
// Thomson scattering goes as 1 - <(n.e)^2>.
double polarisationProjection(const ScatterGeometry &g);

// Energy after Compton scattering by `angle` from a free electron at rest.
double comptonEnergy(double energyKeV, double angle);
// x = sin(angle / 2) / lambda, 1/A, as the form factors take it.
double momentumTransfer(double energyKeV, double angle);

// Differential cross sections of a material into the detector's direction,
// cm2 per mole of formula units per sr: r_e^2 (1 - <(n.e)^2>) F^2 (elastic);
// r_e^2 / 2 (E'/E)^2 (E'/E + E/E' - 2 <(n.e)^2>) S (Compton, Klein-Nishina
// with the incoherent scattering function).
double elasticPerMole(const Composition &c, const ScatteringTable &table, double energyKeV,
                      const ScatterGeometry &g);
double comptonPerMole(const Composition &c, const ScatteringTable &table, double energyKeV,
                      const ScatterGeometry &g);

// One scatter peak at the detector.
struct ScatterPeak {
    double energy = 0;    // keV
    double intensity = 0; // photons/s, attenuated and detected like a line
    double spread = 0;    // FWHM of its own width before the detector's, keV
};

// The sample's elastic and Compton peaks at E0. The Compton peak's width is
// its Doppler spread: the electrons' momentum pz along the momentum transfer
// shifts the scattered energy by dE = pz q E' / (m c E0) (q the momentum
// transfer in keV), so the FWHM of the Compton profile J(pz) maps onto
// energy; the sample's profile width is that of its elements weighted by their
// share of the Compton scattering, and the peak is taken as a Gaussian of
// that width (real profiles have longer tails).
struct ScatterPeaks {
    ScatterPeak elastic;
    ScatterPeak compton;
};
ScatterPeaks scatterPeaks(const FluoSetup &setup, const ScatteringTable &table);
