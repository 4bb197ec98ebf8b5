#pragma once

#include <QString>

#include <vector>

// Electron rest energy, keV.
constexpr double kElectronRestKeV = 510.99895;

// Scattering data by atomic number, from the generated ":Scattering.txt":
// the atomic form factor F(x) and incoherent scattering function S(x) on one
// grid of momentum transfer x = sin(theta/2)/lambda (1/A), the width of the
// element's Compton profile and its density.
class ScatteringTable {
public:
    // Reads a table; a missing or malformed file leaves it empty (every
    // lookup 0), with a debug message when it cannot be opened.
    void load(const QString &path);
    bool has(int z) const { return z > 0 && z < int(elements.size()) && elements[size_t(z)].present; }

    // Where a momentum transfer falls on the grid, the same for every
    // element: found once for an x that many elements are looked up at.
    struct GridPoint {
        double x = 0;
        int node = 0;        // i with x[i] <= x < x[i + 1], between the first and last node
        double fraction = 0; // of the way from node i to i + 1 in ln x
    };
    GridPoint locate(double x) const;

    // Log-log between nodes, holding the ends; 0 for an element without data.
    double formFactor(int z, double x) const;
    double incoherent(int z, double x) const { return incoherent(z, locate(x)); }
    double incoherent(int z, const GridPoint &p) const;
    // FWHM of J(pz), atomic units of momentum.
    double profileFwhm(int z) const { return has(z) ? elements[size_t(z)].profileFwhm : 0.0; }
    double density(int z) const { return has(z) ? elements[size_t(z)].density : 0.0; }

private:
    struct Element {
        bool present = false;
        double density = 0;
        double profileFwhm = 0;
        std::vector<double> lnF; // at the grid's nodes from 1 on
        std::vector<double> lnS;
        double f0 = 0;           // F at x = 0 (the number of electrons)
    };
    double interpolate(const std::vector<double> &ln, const GridPoint &p, bool quadraticBelow, double atZero) const;

    std::vector<double> x;   // the grid from its second node (the first is 0)
    std::vector<double> lnX;
    std::vector<Element> elements; // by Z
};

// The compiled-in table, read on first use.
const ScatteringTable &scatteringTable();
