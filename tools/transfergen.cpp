#include "tools/transfergen.h"

#include <xraylib.h>

namespace refgen {

namespace {

constexpr int kLastAugerFinal = Q3_SHELL; // the second hole goes as far out as Q3
constexpr int kLastAugerFirst = M5_SHELL;

// A value xraylib has, or 0 (and no error kept) where it has none.
template <typename F>
double orZero(F f)
{
    xrl_error *error = nullptr;
    const double v = f(&error);
    const bool absent = error != nullptr;
    xrl_error_free(error);
    return absent || !(v > 0) ? 0.0 : v;
}

// The radiative line i -> j (j an L or M shell), or 0 where none is defined.
int radiativeLine(int i, int j)
{
    static const int k[] = {KL1_LINE, KL2_LINE, KL3_LINE, KM1_LINE, KM2_LINE, KM3_LINE, KM4_LINE, KM5_LINE};
    static const int l1[] = {L1M1_LINE, L1M2_LINE, L1M3_LINE, L1M4_LINE, L1M5_LINE};
    static const int l2[] = {L2M1_LINE, L2M2_LINE, L2M3_LINE, L2M4_LINE, L2M5_LINE};
    static const int l3[] = {L3M1_LINE, L3M2_LINE, L3M3_LINE, L3M4_LINE, L3M5_LINE};
    if (i == K_SHELL)
        return k[j - L1_SHELL];
    if (j < M1_SHELL)
        return 0; // L-L: Coster-Kronig only
    const int m = j - M1_SHELL;
    switch (i) {
    case L1_SHELL:
        return l1[m];
    case L2_SHELL:
        return l2[m];
    case L3_SHELL:
        return l3[m];
    }
    return 0; // M-M: Coster-Kronig only
}

// The Coster-Kronig factor i -> j within the L or the M shell, or -1.
int costerKronigTransition(int i, int j)
{
    struct Pair {
        int i, j, trans;
    };
    static const Pair pairs[] = {
        {L1_SHELL, L2_SHELL, FL12_TRANS}, {L1_SHELL, L3_SHELL, FL13_TRANS}, {L2_SHELL, L3_SHELL, FL23_TRANS},
        {M1_SHELL, M2_SHELL, FM12_TRANS}, {M1_SHELL, M3_SHELL, FM13_TRANS}, {M1_SHELL, M4_SHELL, FM14_TRANS},
        {M1_SHELL, M5_SHELL, FM15_TRANS}, {M2_SHELL, M3_SHELL, FM23_TRANS}, {M2_SHELL, M4_SHELL, FM24_TRANS},
        {M2_SHELL, M5_SHELL, FM25_TRANS}, {M3_SHELL, M4_SHELL, FM34_TRANS}, {M3_SHELL, M5_SHELL, FM35_TRANS},
        {M4_SHELL, M5_SHELL, FM45_TRANS}};
    for (const Pair &p : pairs)
        if (p.i == i && p.j == j)
            return p.trans;
    return -1;
}

} // namespace

int augerTransition(int i, int y, int z)
{
    // xraylib numbers them initial shell by shell, then first hole by first
    // hole, then second hole: K-L1L1 = 0, K-L1L2 = 1, ..., L1-L2L2 = 240.
    int base = 0;
    for (int s = K_SHELL; s < i; ++s)
        base += (kLastAugerFirst - s) * (kLastAugerFinal - s);
    return base + (y - i - 1) * (kLastAugerFinal - i) + (z - i - 1);
}

static_assert(K_L1L1_AUGER == 0 && K_L2L1_AUGER == 30 && K_M5Q3_AUGER == 239, "xraylib's Auger numbering");
static_assert(L1_L2L2_AUGER == 240 && L1_L3M4_AUGER == 274 && L2_L3L3_AUGER == 443, "xraylib's Auger numbering");
static_assert(L3_M1M1_AUGER == 611 && M1_M2M2_AUGER == 746 && M4_M5Q3_AUGER == 995, "xraylib's Auger numbering");

VacancyTransfer vacancyTransfer(int z)
{
    VacancyTransfer t;
    for (int i = K_SHELL; i < kCascadeShells; ++i) {
        const double omega = orZero([&](xrl_error **e) { return FluorYield(z, i, e); });
        const double auger = orZero([&](xrl_error **e) { return AugerYield(z, i, e); });
        for (int j = i + 1; j < kCascadeShells; ++j) {
            double sum = 0;
            if (const int line = radiativeLine(i, j))
                sum += omega * orZero([&](xrl_error **e) { return RadRate(z, line, e); });
            const int ck = costerKronigTransition(i, j);
            if (ck >= 0)
                sum += orZero([&](xrl_error **e) { return CosKronTransProb(z, ck, e); });
            // Auger transitions i-yz leave holes in y and in z; xraylib lists
            // each pair once (i-L1L2, not i-L2L1 as well) and holds no
            // Coster-Kronig transitions among them.
            if (i <= kLastAugerFirst - 1 && auger > 0) {
                double rates = 0;
                for (int y = i + 1; y <= kLastAugerFirst; ++y)
                    for (int x = i + 1; x <= kLastAugerFinal; ++x) {
                        const int holes = (y == j) + (x == j);
                        if (holes)
                            rates += holes
                                * orZero([&](xrl_error **e) { return AugerRate(z, augerTransition(i, y, x), e); });
                    }
                sum += auger * rates;
            }
            t.to[i][j] = sum;
        }
    }
    return t;
}

} // namespace refgen
