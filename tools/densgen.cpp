#include "tools/densgen.h"

#include "tools/refgen.h"

#include <xraylib.h>

namespace refgen {

namespace {
// Formula as typed -> xraylib's name. Cellulose, BN, boric acid and graphite
// (as a compound) are not in its list; graphite is C among the elements.
const struct {
    const char *formula;
    const char *nistName;
} kCompounds[] = {
    {"C2H4", "Polyethylene"},
    {"CH2", "Polyethylene"},
    {"C22H10N2O5", "Kapton Polyimide Film"},
    {"C10H8O4", "Polyethylene Terephthalate (Mylar)"},
    {"C8H8", "Polystyrene"},
    {"C2F4", "Polytetrafluoroethylene (Teflon)"},
    {"C12H22O11", "Sucrose"},
    {"B4C", "Boron Carbide"},
    {"B2O3", "Boron Oxide"},
    {"LiF", "Lithium Fluoride"},
    {"Li2CO3", "Lithium Carbonate"},
    {"CaCO3", "Calcium Carbonate"},
    {"H2O", "Water, Liquid"},
    {"Li2O", "Lithium Oxide"},
    {"BeO", "Beryllium oxide"},
    {"Na2O", "Sodium Monoxide"},
    {"MgO", "Magnesium Oxide"},
    {"Al2O3", "Aluminum Oxide"},
    {"SiO2", "Silicon Dioxide"},
    {"K2O", "Potassium Oxide"},
    {"CaO", "Calcium Oxide"},
    {"TiO2", "Titanium Dioxide"},
    {"FeO", "Ferrous Oxide"},
    {"Fe2O3", "Ferric Oxide"},
    {"PbO", "Lead Oxide"},
};

std::string line(const char *name, double density)
{
    return std::string(name) + "\t" + num(density) + "\tg/cm-3\n";
}
} // namespace

std::string densityTableText()
{
    std::string text = "Air\t0.0013\tg/cm-3\nBN\t2.2\tg/cm-3\nAl\t2.7\tg/cm-3\nBe\t1.85\tg/cm-3\n";
    for (const auto &c : kCompounds) {
        compoundDataNIST *data = GetCompoundDataNISTByName(c.nistName, nullptr);
        if (!data)
            continue;
        text += line(c.formula, data->density);
        FreeCompoundDataNIST(data);
    }
    for (int z = 1; z <= 98; ++z) {
        const double density = ElementDensity(z, nullptr);
        char *symbol = AtomicNumberToSymbol(z, nullptr);
        if (symbol && density > 0)
            text += line(symbol, density);
        xrlFree(symbol);
    }
    return text;
}

} // namespace refgen
