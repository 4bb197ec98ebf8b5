// Whatever is typed as a formula: no crash, no hang, and a result that keeps
// the parser's promises.
#include "absorption/formula.h"
#include "refdata/xraydatabase.h"

#include "fuzzinput.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const XrayDatabase &shippedDatabase()
{
    static XrayDatabase db;
    static const bool loaded = db.loadFrom(QStringLiteral(NORVEX_RESOURCES "/XrayDataBase2.txt"));
    FUZZ_CHECK(loaded && db.elementsBySymbol.count(QStringLiteral("Fe")) == 1);
    return db;
}

void check(const ParsedFormula &r, const XrayDatabase &db)
{
    if (r.display.startsWith(QLatin1String("Brackets do not match"))
        || r.display == QLatin1String("No elements"))
        FUZZ_CHECK(r.terms.empty());
    if (r.terms.empty()) {
        FUZZ_CHECK(!r.display.isEmpty()); // an invalid formula always says why
        return;
    }
    FUZZ_CHECK(r.display.endsWith(QLatin1Char(' ')));
    for (size_t i = 0; i < r.terms.size(); ++i) {
        const FormulaTerm &t = r.terms[i];
        FUZZ_CHECK(t.amount > 0 && std::isfinite(t.amount));
        const auto it = db.elementsBySymbol.find(t.symbol);
        FUZZ_CHECK(it != db.elementsBySymbol.end() && it->second.atomicNumber > 0);
        FUZZ_CHECK(t.atomicWeight == it->second.atomicWeight);
        for (size_t j = 0; j < i; ++j)
            FUZZ_CHECK(r.terms[j].symbol != t.symbol);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    shippedDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const XrayDatabase &db = shippedDatabase();
    check(parseFormula(QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)), db), db);

    // The same bytes as UTF-16 also reach lone surrogates and every code unit.
    std::vector<ushort> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    check(parseFormula(QString::fromUtf16(units.data(), int(units.size())), db), db);
    return 0;
}
