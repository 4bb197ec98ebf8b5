#include "fluorescence/excitation.h"

#include "absorption/composition.h"
#include "refdata/xraydatabase.h"

namespace {
double factor(const ElementRecord &el, CosterKronig which)
{
    const double f = costerKronig(el, which);
    return f > 0 ? f : 0.0; // absent (-1): no transfer
}
} // namespace

ShellVacancies shellVacancies(const Composition &c, int term, double energyKeV)
{
    ShellVacancies v{};
    if (term < 0 || term >= int(c.terms.size()))
        return v;
    const CompositionTerm &t = c.terms[term];
    const ElementRecord &el = *t.element;
    // A hand-edited table without shell data: the edge jumps, no transfer.
    if (!el.precise.present) {
        for (int k = 0; k < kVacancyShells; ++k)
            v[k] = c.edgeJump(energyKeV, term, k);
        return v;
    }
    const double perMole = t.amount * el.atomicWeight;
    ShellVacancies tau{};
    for (int k = 0; k < kVacancyShells; ++k)
        tau[k] = perMole * shellPhotoAbsorption(el, k, energyKeV);
    // Coster-Kronig transitions move L1 and L2 vacancies up to L2 and L3
    // before the shells fluoresce.
    const double f12 = factor(el, CkF12);
    const double f13 = factor(el, CkF13);
    const double f23 = factor(el, CkF23);
    v[0] = tau[0];
    v[1] = tau[1];
    v[2] = tau[2] + f12 * tau[1];
    v[3] = tau[3] + f23 * tau[2] + (f13 + f12 * f23) * tau[1];
    return v;
}
