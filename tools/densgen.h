#pragma once

#include <string>

namespace refgen {

// The text of Dens0.dat: the program's first four entries, then binders and
// standards from xraylib's NIST compound list under the formula users type,
// then every element's own density from xraylib.
std::string densityTableText();

} // namespace refgen
