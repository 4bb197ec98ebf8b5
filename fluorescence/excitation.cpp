#include "fluorescence/excitation.h"

#include "absorption/composition.h"

ShellVacancies shellVacancies(const Composition &c, int term, double energyKeV)
{
    ShellVacancies v{};
    for (int k = 0; k < kVacancyShells; ++k)
        v[k] = c.edgeJump(energyKeV, term, k);
    return v;
}
