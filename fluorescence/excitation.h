#pragma once

#include "refdata/cascade.h"

class Composition;

// Shells whose lines the simulation shows: K, L1, L2, L3, M1..M5 (the
// database's shell slots 0-8).
constexpr int kVacancyShells = kCascadeShells;
using ShellVacancies = ShellValues;

// Vacancies per shell that photons of energy E (keV) leave in term `term` of
// `c`, in cm2 per mole of formula units (times formula moles per cm2 they are
// vacancies per photon), after the vacancy cascade (refdata/cascade.h). Zero
// for a shell neither E nor a cascade from a deeper shell ionises.
ShellVacancies shellVacancies(const Composition &c, int term, double energyKeV);
