#include "fluorescence/fluocalculator.h"

#include "absorption/samplecalculator.h"
#include "fluorescence/scatter.h"
#include "refdata/scattering.h"
#include "refdata/xraydatabase.h"
#include "refdata/yieldcurve.h"

#include <utility>
#include <vector>

FluoCalculator::FluoCalculator(const XrayDatabase &database) : db(&database)
{
    loadYieldCurve(kYield.data(), 130, QStringLiteral(":FYields/y-K.txt"));
    loadYieldCurve(lYield.data(), 130, QStringLiteral(":FYields/y-L.txt"));
    lineNames = QStringList{QStringLiteral("Ka2"), QStringLiteral("Ka1"), QStringLiteral("Kb"),
                            QStringLiteral("La2"), QStringLiteral("La1"), QStringLiteral("Lb1"),
                            QStringLiteral("Lb2")};
    // A table without one of these elements leaves it out rather than failing.
    auto addBuiltIn = [this](Composition &c, const char *symbol, double amount) {
        const auto it = db->elementsBySymbol.find(QString::fromLatin1(symbol));
        if (it != db->elementsBySymbol.end() && it->second.atomicNumber > 0)
            c.addTerm(it->first, it->second, amount);
        c.valid = !c.terms.empty();
    };
    // Weight shares as atoms per formula unit (w / A), scaled to one atom.
    std::vector<std::pair<const char *, double>> molesPerGram;
    double atoms = 0;
    for (const AirShare &p : kDryAir) {
        const auto it = db->elementsBySymbol.find(QString::fromLatin1(p.symbol));
        if (it != db->elementsBySymbol.end() && it->second.atomicWeight > 0) {
            molesPerGram.push_back({p.symbol, p.massFraction / it->second.atomicWeight});
            atoms += molesPerGram.back().second;
        }
    }
    for (const auto &[symbol, moles] : molesPerGram)
        addBuiltIn(air, symbol, moles / atoms);
    addBuiltIn(filter1, "Al", 1);
    auto element = [this](const char *symbol, double &density) -> const ElementRecord * {
        const auto it = db->elementsBySymbol.find(QString::fromLatin1(symbol));
        if (it == db->elementsBySymbol.end() || it->second.atomicNumber <= 0)
            return nullptr;
        density = scatteringTable().density(it->second.atomicNumber);
        return density > 0 ? &it->second : nullptr;
    };
    detector.beryllium = element("Be", detector.berylliumDensity);
    detector.silicon = element("Si", detector.siliconDensity);
    detector.germanium = element("Ge", detector.germaniumDensity);
}

void FluoCalculator::setFilter(int i, const QString &formula)
{
    (i == 1 ? filter1 : filter2).buildFromFormula(formula, *db);
}

DetectionPath FluoCalculator::path(const FluoFields &fields) const
{
    return detectionPath(fields, air, filter1, filter2);
}

FluoSetup FluoCalculator::setup(const FluoFields &fields, const SampleCalculator &calc) const
{
    // A film's layers are its amounts per area: the film's N and the base's
    // N r, each absorbing as a layer of its own (thickness: the film's).
    const FluoSample sample{&calc.target, &calc.binder, calc.sample.tgtPerArea, calc.sample.bndPerTgt,
                            calc.sample.cylThick, calc.sample.film};
    return makeFluoSetup(fields, sample, path(fields), detector);
}

void FluoCalculator::tables(const FluoSetup &setup, const EnergyGrid &grid, bool table1, bool table2,
                            Spectrum &spectrum1, Table1Lines &lines1, Spectrum &spectrum2, Table2Lines &lines2,
                            const CountRateFields &counting)
{
    intensities.update(setup, lineNames, kYield, lYield, table1, true);
    if (table1)
        fillTable1(intensities.lines(), setup, grid, spectrum1, lines1);
    if (!table2)
        return;
    const double singleShare =
        counting.pileup ? pileUpPeaks(intensities.lines(), counting.pileupTimeUs * 1e-6, pileup) : 1;
    fillTable2(intensities.lines(), setup, grid, spectrum2, lines2, counting.pileup ? &pileup : nullptr, singleShare);
}

void FluoCalculator::countRates(const FluoSetup &setup, const CountRateFields &counting, double detectorRadius,
                                double distance, const ElementRecord *element, int shell, CountRates &out)
{
    out = CountRates();
    const LineIntensities &lines = intensities.lines();
    out.valid = true;
    out.inputRate = totalRate(lines);
    applyDeadTime(out, counting, detectorRadius, distance);
    if (counting.pileup)
        out.pileupRate = pileUpRate(out.inputRate, counting.pileupTimeUs * 1e-6);
    if (!element)
        return;
    out.roiLine = strongestLine(*element, shell);
    const RoiLine &line = out.roiLine;
    if (!line.valid)
        return;
    const double width = setup.detector.fwhm(line.energy);
    out.roiLo = line.energy - width;
    out.roiHi = line.energy + width;
    out.roiRate = windowRate(lines, out.roiLo, out.roiHi);
    const double e0 = setup.excitationEnergy;
    out.filter = suggestFilter(*db, line.z, shell, line.energy, e0, comptonEnergy(e0, setup.scatter.angle),
                               counting.filterContrast, [](int z) { return scatteringTable().density(z); });
    if (!(line.edge > kJumpOffsetKeV))
        return;
    double roi[2] = {0, 0};
    double icrAbove = 0;
    for (int above = 0; above < 2; ++above) {
        FluoSetup s = setup;
        setExcitation(s, line.edge + (above ? kJumpOffsetKeV : -kJumpOffsetKeV));
        // Below the edge only the window's rate is wanted; above it the
        // total too.
        const PeakWindow window{out.roiLo, out.roiHi};
        LineIntensityCache &cache = above ? aboveEdge : belowEdge;
        cache.update(s, lineNames, kYield, lYield, false, true, above ? nullptr : &window);
        roi[above] = windowRate(cache.lines(), out.roiLo, out.roiHi);
        if (above)
            icrAbove = totalRate(cache.lines());
    }
    applyEdgeJump(out, counting, roi[0], roi[1], icrAbove);
}
