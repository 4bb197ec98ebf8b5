#pragma once

// The depth integral of secondary fluorescence in a layer of thickness t (cm),
// infinitely wide, beam in and detector out along the normal:
//   int_0^t int_0^t exp(-a z) E1(m |z - z'|) exp(-b z') dz dz'
// with a, b, m the linear attenuation (1/cm) of the sample at the incident
// energy, at the detected line and at the exciting line; or t in g/cm2 and
// a, b, m in cm2/g, the same integral in mass thickness. Times 1/2 it is the
// share of exciting photons, emitted isotropically at depth z, that are
// absorbed at z' and whose fluorescence leaves towards the detector.
// Finite and >= 0 for a, b >= 0, m > 0, t > 0; 0 otherwise.
double slabSecondaryIntegral(double a, double b, double m, double t);

// The same integral for n exciting lines at once, out[i] for m[i], the m in
// descending order. The integrand over ln k does not depend on m, which only
// sets where it starts, so one pass down ln k serves every line: a detected
// line costs about as much as one integral, however many lines excite it.
// Agrees with slabSecondaryIntegral to about 1e-8 of each value.
void slabSecondaryIntegrals(double a, double b, const double *m, int n, double t, double *out);
