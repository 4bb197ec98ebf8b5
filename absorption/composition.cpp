#include "absorption/composition.h"

#include "absorption/formula.h"
#include "refdata/xraydatabase.h"

#include <cmath>

namespace {

// The photoabsorption at E that belongs to the shell of edge k: above the edge,
// the share (1 - 1/J) its jump ratio J adds, taken from what is left once each
// higher edge below E has had its share.
double shellJump(const CrossSections &cs, double energyKeV, int k)
{
    const double ek = cs.edgeEnergy[k];
    const double jk = cs.jumpRatio[k];
    if (!(ek > 0) || !(energyKeV > ek) || !(jk > 1))
        return 0;
    double share = 1 - 1 / jk;
    for (int j = 0; j < kPreciseEdgeCount; ++j)
        if (cs.edgeEnergy[j] > ek && energyKeV > cs.edgeEnergy[j] && cs.jumpRatio[j] > 1)
            share /= cs.jumpRatio[j];
    return share * cs.photo.at(energyKeV, std::log(energyKeV));
}

} // namespace

QString Composition::buildFromFormula(const QString &formula, const XrayDatabase &db)
{
    const ParsedFormula parsed = parseFormula(formula, db);
    terms.clear();
    for (const FormulaTerm &t : parsed.terms) {
        const auto it = db.elementsBySymbol.find(t.symbol);
        if (it != db.elementsBySymbol.end() && it->second.atomicNumber > 0)
            terms.push_back({t.symbol, &it->second, t.amount});
    }
    valid = !terms.empty();
    return parsed.display;
}

void Composition::addTerm(const QString &symbol, const ElementRecord &element, double amount)
{
    terms.push_back({symbol, &element, amount});
}

double Composition::molarMass() const
{
    double sum = 0;
    for (const CompositionTerm &t : terms)
        sum += t.amount * t.element->atomicWeight;
    return sum;
}

double Composition::absorption(double energyKeV) const
{
    if (!(energyKeV > 0)) // no finite wavelength
        return 0;
    return absorption(energyKeV, std::log(energyKeV));
}

double Composition::absorption(double energyKeV, double lnE) const
{
    double sum = 0;
    for (const CompositionTerm &t : terms) {
        const ElementRecord &el = *t.element;
        sum += t.amount * el.atomicWeight * massAbsorption(el, energyKeV, lnE);
    }
    return sum;
}

double Composition::elementAbsorption(double energyKeV, int term) const
{
    if (term < 0 || term >= int(terms.size()))
        return 0;
    const CompositionTerm &t = terms[term];
    return t.amount * t.element->atomicWeight * massAbsorption(*t.element, energyKeV);
}

double Composition::edgeJump(double energyKeV, int term, int edge) const
{
    if (term < 0 || term >= int(terms.size()) || edge < 0 || edge >= kPreciseEdgeCount)
        return 0;
    const CompositionTerm &t = terms[term];
    const ElementRecord &el = *t.element;
    if (el.precise.present)
        return t.amount * el.atomicWeight * shellJump(el.precise, energyKeV, edge);
    if (edge >= kEdgeCount)
        return 0;
    if (!(energyKeV > el.edgeEnergy[edge]) || !(energyKeV > 0))
        return 0;
    const double lambda = kHcKeVAngstrom / energyKeV;
    const double perMole = t.amount * el.atomicWeight;
    double jump = perMole * regionAbsorption(el, edge, lambda);
    // Minus what the element would absorb at this energy without the edge.
    if (edge + 1 < kEdgeCount && energyKeV > el.edgeEnergy[edge + 1])
        jump -= perMole * regionAbsorption(el, edge + 1, lambda);
    return jump;
}
