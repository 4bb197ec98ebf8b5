// Whatever is typed into a number field: a number comes out finite and
// written back with all its digits reads as the same number, and text
// refused as ambiguous ("1,500") never also reads as a number.
#include "absorption/numbertext.h"

#include "fuzzinput.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void check(const QString &text)
{
    // The fields' unit lists: none, one, and two where one ends in a digit.
    static const QStringList unitLists[] = {
        {},
        {QStringLiteral("mg")},
        {QStringLiteral("g/cm3"), QStringLiteral("keV")},
    };
    for (const QStringList &units : unitLists) {
        const std::optional<double> v = parseNumber(text, units);
        if (!ambiguousNumber(text, units).isEmpty())
            FUZZ_CHECK(!v);
        if (!v)
            continue;
        FUZZ_CHECK(std::isfinite(*v));
        // == and not the bits: QString::number writes -0 as "0".
        const std::optional<double> back = parseNumber(QString::number(*v, 'g', 17));
        FUZZ_CHECK(back && *back == *v);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)));

    // The same bytes as UTF-16 also reach lone surrogates and every code unit.
    std::vector<ushort> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    check(QString::fromUtf16(units.data(), int(units.size())));
    return 0;
}
