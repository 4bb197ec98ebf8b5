#include "fluorescence/excitation.h"

#include "absorption/composition.h"
#include "refdata/xraydatabase.h"

#include <cmath>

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
    if (!(energyKeV > 0))
        return v;
    const double perMole = t.amount * el.atomicWeight;
    const double lnE = std::log(energyKeV);
    ShellVacancies tau{};
    for (int k = 0; k < kVacancyShells; ++k)
        tau[k] = perMole * shellPhotoAbsorption(el, k, energyKeV, lnE);
    return cascadeVacancies(el.precise.transfer, tau);
}
