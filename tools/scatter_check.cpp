// The detector spectrum's scatter peaks, detector efficiency and escape
// fractions against references from xraylib alone:
//   norvex_scatter_check        (exit status 1 when a goal is missed)
#include "refdata/resources.h"
#include "refdata/xraydatabase.h"
#include "tools/scattercheck.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    initNorvexResources();
    XrayDatabase db;
    db.load();
    int missed = 0;
    std::printf("%-32s %-28s %12s %12s %9s %6s\n", "sample", "quantity", "norvex", "xraylib", "deviation", "goal");
    for (const refgen::CheckRow &r : refgen::scatterCheck(db)) {
        const bool ok = std::fabs(r.deviation()) <= r.goal;
        missed += !ok;
        std::printf("%-32s %-28s %12.5g %12.5g %+8.3f%% %5.1f%%%s\n", r.sample.c_str(), r.quantity.c_str(), r.ours,
                    r.reference, 100 * r.deviation(), 100 * r.goal, ok ? "" : "  MISSED");
    }
    std::printf("%d goal(s) missed\n", missed);
    return missed ? 1 : 0;
}
