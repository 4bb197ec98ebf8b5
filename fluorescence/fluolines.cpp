#include "fluorescence/fluolines.h"

#include "absorption/composition.h"
#include "fluorescence/vectorstate.h"
#include "refdata/xraydatabase.h"

#include <algorithm>
#include <cmath>

namespace {

// exp(-40) < 1e-17: beyond sqrt(40 s) from its centre a peak adds less than
// 1e-17 of its height, below the resolution of a double near that height.
constexpr double kPeakReach = 40;

double yieldAt(const YieldCurve &curve, int z)
{
    return z >= 0 && z < int(curve.size()) ? curve[z] : 0.0;
}

bool ascending(const EnergyGrid &grid)
{
    return grid.front() < grid.back();
}

// Flags, then counts per channel, then the maximum. A spectrum that did not
// stay finite (a peak width of 0, overflowing intensities) shows nothing
// rather than handing infinities to the painter.
double finishSpectrum(const FluoSetup &setup, const EnergyGrid &grid, double share, std::vector<FluoLine> &lines,
                      Spectrum &total, Spectrum *elements, int elementCount)
{
    setLabelFlags(lines, grid, total, share);
    bool finite = true;
    const double c = setup.integratedFactor;
    auto scale = [&](Spectrum &s) {
        for (double &v : s) {
            if (setup.integrated)
                v *= c;
            finite = finite && std::isfinite(v);
        }
    };
    scale(total);
    for (int z = 0; z < elementCount; ++z)
        scale(elements[z]);
    if (!finite) {
        total.fill(0);
        for (int z = 0; z < elementCount; ++z)
            elements[z].fill(0);
        for (FluoLine &l : lines)
            l.labelled = false;
        return 0;
    }
    return *std::max_element(total.begin(), total.end());
}

} // namespace

void addPeak(const EnergyGrid &grid, double energy, double height, double s, bool inner, Spectrum &spectrum,
             Spectrum *also)
{
    auto first = grid.begin();
    auto last = grid.end();
    const double reach = std::sqrt(s * kPeakReach);
    if (ascending(grid) && std::isfinite(reach)) {
        first = std::lower_bound(grid.begin(), grid.end(), energy - reach);
        last = std::upper_bound(first, grid.end(), energy + reach);
    }
    const double start = grid.front();
    const double end = grid.back();
    for (auto it = first; it != last; ++it) {
        const double e = *it;
        if (inner && !(start < e && e < end))
            continue;
        const double d = e - energy;
        const double v = height * std::exp(-(d * d) / s);
        const auto i = it - grid.begin();
        spectrum[i] += v;
        if (also)
            (*also)[i] += v;
    }
}

int gridInterval(const EnergyGrid &grid, double energy)
{
    // A grid running downwards (a range below 0) has no such interval.
    if (!ascending(grid))
        return -1;
    const int u = int(std::lower_bound(grid.begin(), grid.end(), energy) - grid.begin());
    return u >= 1 && u < kFluoGridPoints ? u - 1 : -1;
}

void setLabelFlags(std::vector<FluoLine> &lines, const EnergyGrid &grid, const Spectrum &spectrum, double share)
{
    for (FluoLine &l : lines) {
        const int i = gridInterval(grid, l.energy);
        l.labelled = i >= 0 && l.intensity > share * spectrum[i];
    }
}

int readoutIndex(const EnergyGrid &grid, double energy)
{
    const int i = gridInterval(grid, energy);
    return i >= 0 ? i + 1 : 0;
}

void computeTable1(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                   const YieldCurve &lYield, const EnergyGrid &grid, Spectrum &spectrum, Table1Lines &out)
{
    clearUpperVectorState(); // runs between parts of the painting
    spectrum.fill(0);
    out.lines.clear();
    out.termCount = 0;
    out.maxIntensity = 0;
    const double start = grid.front();
    const double end = grid.back();
    const double e0 = setup.excitationEnergy;
    const int lineCount = std::min(int(kMainLineWeight.size()), int(lineNames.size()));

    auto collect = [&](const Composition *c, bool binder) {
        for (int p = 0; p < int(c->terms.size()); ++p) {
            const CompositionTerm &t = c->terms[p];
            const ElementRecord &el = *t.element;
            ++out.termCount;
            for (int j = 0; j < lineCount; ++j) {
                const double e = el.mainLineEnergy[j];
                if (!(start < e && e < end))
                    continue;
                // Indices 0-2 are K lines, the rest L lines fed by all three L edges.
                const bool kLine = j < 3;
                const double factor = kMainLineWeight[j] * yieldAt(kLine ? kYield : lYield, el.atomicNumber);
                const double jump = kLine ? c->edgeJump(e0, p, 0)
                                          : c->edgeJump(e0, p, 1) + c->edgeJump(e0, p, 2) + c->edgeJump(e0, p, 3);
                const double s = lineIntensity(setup, e, factor, jump, binder);
                out.maxIntensity = std::max(out.maxIntensity, s);
                out.lines.push_back({t.symbol, lineNames[j], e, s, -1, false});
                addPeak(grid, e, s, setup.peakWidth, false, spectrum);
            }
        }
    };
    collect(setup.sample.target, false);
    collect(setup.sample.binder, true);
    out.spectrumMax = finishSpectrum(setup, grid, kTable1LabelShare, out.lines, spectrum, nullptr, 0);
}

void computeTable2(const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum, Table2Lines &out)
{
    clearUpperVectorState(); // runs between parts of the painting
    spectrum.fill(0);
    out.lines.clear();
    out.elementZ.clear();
    out.elementSymbol.clear();
    out.maxIntensity = 0;
    const double e0 = setup.excitationEnergy;

    auto elementIndex = [&out](const ElementRecord &el) {
        const auto it = std::find(out.elementZ.begin(), out.elementZ.end(), el.atomicNumber);
        if (it != out.elementZ.end())
            return int(it - out.elementZ.begin());
        const int z = int(out.elementZ.size());
        out.elementZ.push_back(el.atomicNumber);
        out.elementSymbol.push_back(el.symbol);
        // Spectra kept from the last paint are reused, zeroed.
        if (z < int(out.elementSpectra.size()))
            out.elementSpectra[z].fill(0);
        else
            out.elementSpectra.emplace_back();
        return z;
    };

    auto collect = [&](const Composition *c, bool binder) {
        for (int p = 0; p < int(c->terms.size()); ++p) {
            const CompositionTerm &t = c->terms[p];
            const ElementRecord &el = *t.element;
            for (int k = 0; k < int(el.yieldByShell.size()); ++k) {
                const double yield = el.yieldByShell[k].value;
                // No yield in the table (-1): the shell's lines have no intensity to show.
                if (!(yield >= 0))
                    continue;
                const double jump = c->edgeJump(e0, p, k);
                for (const EmissionLine &line : el.linesByShell[k]) {
                    if (!(line.energy > 0))
                        continue;
                    const double s = lineIntensity(setup, line.energy, line.rate * yield, jump, binder);
                    out.maxIntensity = std::max(out.maxIntensity, s);
                    const int z = elementIndex(el);
                    out.lines.push_back({t.symbol, line.name, line.energy, s, z, false});
                    addPeak(grid, line.energy, s, setup.peakWidth, true, spectrum, &out.elementSpectra[z]);
                }
            }
        }
    };
    collect(setup.sample.target, false);
    collect(setup.sample.binder, true);
    out.elementSpectra.resize(out.elementZ.size()); // keeps the storage for the next paint
    out.spectrumMax = finishSpectrum(setup, grid, kTable2LabelShare, out.lines, spectrum,
                                     out.elementSpectra.data(), int(out.elementSpectra.size()));
}
