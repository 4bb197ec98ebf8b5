#pragma once

#include <functional>
#include <string>
#include <vector>

namespace refgen {

// Writes XrayDataBase2.txt, FYields/y-K.txt, FYields/y-L.txt, Dens0.dat and Scattering.txt
// into outDir (created if needed). Returns false if a file cannot be written.
bool writeReferenceData(const std::string &outDir);

// The photon-energy span (keV) on which xraylib's cross sections are defined.
constexpr double kDataMinKeV = 0.1;
constexpr double kDataMaxKeV = 999.0;

// The edges K, LI, LII, LIII, MI..MV: xraylib's shells and their names.
constexpr int kEdgeShellCount = 9;
extern const int kEdgeShells[kEdgeShellCount];
extern const char *const kEdgeNames[kEdgeShellCount];

// v with `digits` significant digits (printf's %g), as the generated files
// write their numbers.
std::string num(double v, int digits = 6);

// xraylib's total attenuation (cm2/g) at edge e seen from the side dir (+1
// above, -1 below): extrapolated linearly to e from 10 and 20 eV beyond its
// own jump there, which for some elements sits up to 2 % off its edge
// energy. The accuracy report's reference value at an edge.
double totalAtEdge(int z, double e, int dir);

// Where f jumps near edge e: its largest rise from nearly half way to the
// neighbouring edges below and above (0: none), or e itself when there is no
// sharp rise or it lies within 0.1 % of e.
double jumpNearEdge(const std::function<double(double)> &f, double e, double below, double above);

// f at edge e from one side (dir), extrapolated linearly from 10 and 20 eV
// (room / 4 and room / 2 when less) beyond its jump.
double extrapolateToEdge(const std::function<double(double)> &f, double e, double jump, int dir,
                         double room);

// Every edge xraylib knows for element z inside the fitted span (kDataLowKeV
// to kDataHighKeV), ascending.
std::vector<double> allEdges(int z);

} // namespace refgen
