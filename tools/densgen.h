#pragma once

#include <string>

namespace refgen {

// The text of Dens0.dat: the program's first four entries, then the
// compounds of tools/densities.tsv under the formula users type (from
// xraylib's NIST compound list or a stated source; a fourth field names the
// phase where it says one), then every element's own
// density from xraylib. Throws std::runtime_error when the data file cannot
// be read or holds a bad row.
std::string densityTableText();

} // namespace refgen
