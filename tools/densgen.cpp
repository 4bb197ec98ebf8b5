#include "tools/densgen.h"

#include "tools/refgen.h"

#include <xraylib.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

namespace refgen {

namespace {
// The program's own first rows; the compounds must not repeat them.
const struct {
    const char *name;
    const char *density;
} kFirstRows[] = {{"Air", "0.0013"}, {"BN", "2.2"}, {"Al", "2.7"}, {"Be", "1.85"}};

std::string line(const std::string &name, const std::string &density, const std::string &form = std::string())
{
    return name + "\t" + density + "\tg/cm-3" + (form.empty() ? "" : "\t" + form) + "\n";
}

// A table quietly missing rows would pass for a good one: every fault in
// the data file stops the generator.
[[noreturn]] void fail(int lineNo, const std::string &why)
{
    throw std::runtime_error(std::string(NORVEX_DENSITIES_TSV) + ":" + std::to_string(lineNo) + ": " + why);
}

std::vector<std::string> fields(const std::string &text)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = text.find('\t', start);
        out.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

double nistDensity(const std::string &name, int lineNo)
{
    compoundDataNIST *data = GetCompoundDataNISTByName(name.c_str(), nullptr);
    if (!data)
        fail(lineNo, "not in xraylib's NIST compound list: " + name);
    const double density = data->density;
    FreeCompoundDataNIST(data);
    return density;
}

double numberDensity(const std::string &text, int lineNo)
{
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v > 0))
        fail(lineNo, "not a density: " + text);
    return v;
}

std::string compoundRows()
{
    std::ifstream in(NORVEX_DENSITIES_TSV, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + NORVEX_DENSITIES_TSV);
    std::set<std::string> seen;
    for (const auto &r : kFirstRows)
        seen.insert(r.name);
    const std::string nistTag = "nist:";
    std::string text, row;
    int lineNo = 0;
    while (std::getline(in, row)) {
        ++lineNo;
        if (row.empty() || row[0] == '#')
            continue;
        const std::vector<std::string> f = fields(row);
        if (f.size() < 3 || f.size() > 4 || f[0].empty() || f[2].empty() || (f.size() == 4 && f[3].empty()))
            fail(lineNo, "want formula, density, source and perhaps a form, tab-separated");
        const std::string &formula = f[0];
        // The table's reader splits names at blanks.
        if (formula.find_first_of(" \t\r\n") != std::string::npos)
            fail(lineNo, "blank inside the formula");
        const std::string form = f.size() == 4 ? f[3] : std::string();
        if (form.find_first_of(" \t\r\n") != std::string::npos)
            fail(lineNo, "blank inside the form");
        // The lookup takes a name's last row: a repeat, or an element the
        // rows after these would hold, hides one of the two.
        if (!seen.insert(formula).second || SymbolToAtomicNumber(formula.c_str(), nullptr) > 0)
            fail(lineNo, "formula already in the table: " + formula);
        const double density = f[1].compare(0, nistTag.size(), nistTag) == 0
            ? nistDensity(f[1].substr(nistTag.size()), lineNo)
            : numberDensity(f[1], lineNo);
        text += line(formula, num(density), form);
    }
    return text;
}
} // namespace

std::string densityTableText()
{
    std::string text;
    for (const auto &r : kFirstRows)
        text += line(r.name, r.density);
    text += compoundRows();
    for (int z = 1; z <= 98; ++z) {
        const double density = ElementDensity(z, nullptr);
        char *symbol = AtomicNumberToSymbol(z, nullptr);
        if (symbol && density > 0)
            text += line(symbol, num(density));
        xrlFree(symbol);
    }
    return text;
}

} // namespace refgen
