#pragma once

// Decimals for writing an energy range's ends: at least 3, and enough that
// the two texts differ and keep the range's width to about three digits.
int rangeDecimals(double start, double end);
