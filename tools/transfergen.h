#pragma once

#include "refdata/cascade.h"

namespace refgen {

// Element z's vacancy transfers between the shells K, L1..L3, M1..M5
// (refdata/cascade.h) from xraylib's fluorescence yields, radiative rates,
// Auger yields and rates and Coster-Kronig factors.
VacancyTransfer vacancyTransfer(int z);

// xraylib's code of the Auger transition i-yz (shells by xraylib's numbers,
// K = 0 .. Q3 = 30; i from K to M4, y from i + 1 to M5, z from i + 1 to Q3).
int augerTransition(int i, int y, int z);

} // namespace refgen
