#pragma once

#include <array>

// The shells whose vacancies the fluorescence follows, in the order of the
// edges: K, L1, L2, L3, M1, M2, M3, M4, M5.
constexpr int kCascadeShells = 9;
using ShellValues = std::array<double, kCascadeShells>;

// Vacancy cascade, the "vacancy transfer" model of fisx and PyMca (and of
// xraylib's CS_FluorLine_Kissel_Cascade). A vacancy in an inner shell i is
// filled before the atom is done, and the transition leaves vacancies further
// out: to[i][j] of them in shell j per vacancy in i (i < j), made of
//  - radiative transfer: omega_i times the radiative rates of the lines that
//    end on j (Ka1 = K-L3 leaves an L3 vacancy, La1 = L3-M5 an M5 one);
//  - non-radiative (Auger) transfer: the Auger yield of i times the rates of
//    its Auger transitions i-jX and i-Xj, an i-jj transition counting twice
//    (two vacancies in j; xraylib's own cascade counts it once);
//  - Coster-Kronig transfer within one shell: f12, f13, f23 of L and f12 to
//    f45 of M (the Auger rates hold no such transition).
// Vacancies deeper than M5 (N, O, ...) give no lines the simulation shows.
// Working outwards, the effective vacancies of each shell are its own
// photo-ionisation plus what every inner shell hands on:
//   n_j = tau_j + sum over i < j of to[i][j] n_i,
// so n_L3 = tau_L3 + f23 n_L2 + f13 n_L1 + to[K][L3] n_K, and with E0 above
// the K edge most L (and M) vacancies come from K vacancies.
struct VacancyTransfer {
    std::array<ShellValues, kCascadeShells> to{};
};

// Shell indices of the cascade.
enum CascadeShell { ShellK, ShellL1, ShellL2, ShellL3, ShellM1, ShellM2, ShellM3, ShellM4, ShellM5 };

// n from tau as above; without a transfer (all 0) n = tau.
inline ShellValues cascadeVacancies(const VacancyTransfer &t, const ShellValues &tau)
{
    ShellValues n = tau;
    for (int i = 0; i < kCascadeShells; ++i) {
        if (!(n[i] > 0))
            continue;
        for (int j = i + 1; j < kCascadeShells; ++j)
            n[j] += t.to[i][j] * n[i];
    }
    return n;
}
