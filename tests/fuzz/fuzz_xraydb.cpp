// Any X-ray table file: the load completes and its records keep their shape.
#include "refdata/xraydatabase.h"

#include "fuzzinput.h"

#include <cmath>

namespace {

bool absentOrNumber(double v)
{
    return v == -1 || (std::isfinite(v) && v != 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeInputFile(data, size);
    XrayDatabase db;
    FUZZ_CHECK(db.loadFrom(path));

    FUZZ_CHECK(db.shellNames.size() == kShellSlots);
    for (const auto &entry : db.elementsBySymbol) {
        const ElementRecord &rec = entry.second;
        FUZZ_CHECK(rec.symbol == entry.first);
        FUZZ_CHECK(!rec.symbol.isEmpty() && rec.symbol != QLatin1String("#"));
        for (int k = 0; k < kEdgeCount; ++k) {
            FUZZ_CHECK(absentOrNumber(rec.edgeEnergy[k]));
            FUZZ_CHECK(absentOrNumber(rec.coefC[k]));
            FUZZ_CHECK(absentOrNumber(rec.coefD[k]));
        }
        for (double e : rec.mainLineEnergy)
            FUZZ_CHECK(std::isfinite(e));
        // Every slot holds its own shell's yield and lines only.
        for (int p = 0; p < kShellSlots; ++p) {
            const ShellValue &y = rec.yieldByShell[p];
            FUZZ_CHECK(y.value == -1 || (y.value > 0 && y.shell == db.shellNames[p]));
            for (const EmissionLine &l : rec.linesByShell[p])
                FUZZ_CHECK(l.shell == db.shellNames[p] && l.energy >= 0 && l.rate > 0
                           && std::isfinite(l.energy) && std::isfinite(l.rate));
        }
        // Vacancy transfers only add vacancies, and finite ones.
        for (const ShellValues &to : rec.precise.transfer.to)
            for (double t : to)
                FUZZ_CHECK(std::isfinite(t) && t >= 0);
    }
    for (const auto &entry : db.elementsByZ)
        FUZZ_CHECK(entry.second.atomicNumber == entry.first);
    return 0;
}
