#pragma once

#include <QString>
#include <vector>

struct ElementRecord;
class XrayDatabase;

struct CompositionTerm {
    QString symbol;
    const ElementRecord *element = nullptr; // into the database, which outlives every composition
    double amount = 0; // atoms per formula unit (moles per stated weights for weight groups)
};

// A material as the calculations see it. Absorptions are in cm2 per mole of
// formula units: times moles of formula units per cm2 they give mu t.
class Composition {
public:
    bool valid = false;
    std::vector<CompositionTerm> terms;

    // Rebuilds the terms from a formula; returns the parser's display text.
    // On any parse error the composition ends empty and not valid.
    QString buildFromFormula(const QString &formula, const XrayDatabase &db);
    // Appends one term; the caller sets `valid` once the material is complete.
    void addTerm(const QString &symbol, const ElementRecord &element, double amount);

    double molarMass() const; // g per mole of formula units
    double absorption(double energyKeV) const;
    // The same for a positive energy whose ln(E / keV) the caller has worked
    // out once for several materials.
    double absorption(double energyKeV, double lnE) const;
    double elementAbsorption(double energyKeV, int term) const;
    // The part of term's absorption due to edge k (0..8 = K, LI, LII, LIII,
    // MI..MV; beyond MI only with precise data): with precise data the
    // photoabsorption jump of that shell carried to E.
    double edgeJump(double energyKeV, int term, int edge) const;
};
