#pragma once

#include <string>

namespace refgen {

// Writes XrayDataBase2.txt, FYields/y-K.txt, FYields/y-L.txt and Dens0.dat
// into outDir (created if needed). Returns false if a file cannot be written.
bool writeReferenceData(const std::string &outDir);

// The photon-energy span (keV) on which xraylib's cross sections are defined.
constexpr double kDataMinKeV = 0.1;
constexpr double kDataMaxKeV = 999.0;

// xraylib's total attenuation (cm2/g) extrapolated linearly to energy e from
// 10 and 20 eV on the side given by dir (+1 above, -1 below): its tabulated
// jumps sit close to, not exactly at, the edges. The accuracy report's
// reference value at an edge.
double totalAtEdge(int z, double e, int dir);

} // namespace refgen
