#pragma once

#include <string>

namespace refgen {

// The text of Scattering.txt: per element the atomic form factor F(x) and the
// incoherent scattering function S(x) on one grid of x = sin(theta/2)/lambda,
// the full width at half maximum of the Compton profile J(pz) and the
// element's density, all from xraylib.
std::string scatteringText();

} // namespace refgen
