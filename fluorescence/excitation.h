#pragma once

#include <array>

class Composition;

// Shells whose lines the simulation shows: K, L1, L2, L3 (the database's
// shell slots 0-3).
constexpr int kVacancyShells = 4;
using ShellVacancies = std::array<double, kVacancyShells>;

// Vacancies per shell that photons of energy E (keV) leave in term `term` of
// `c`, in cm2 per mole of formula units (times formula moles per cm2 they are
// vacancies per photon). Zero for a shell E cannot ionise.
ShellVacancies shellVacancies(const Composition &c, int term, double energyKeV);
