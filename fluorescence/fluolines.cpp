#include "fluorescence/fluolines.h"

#include "absorption/composition.h"
#include "fluorescence/excitation.h"
#include "fluorescence/scatter.h"
#include "refdata/scattering.h"
#include "fluorescence/secondary.h"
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
                      Spectrum &total, Spectrum *elements, int elementCount,
                      std::initializer_list<Spectrum *> parts = {})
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
    for (Spectrum *part : parts)
        scale(*part);
    if (!finite) {
        total.fill(0);
        for (int z = 0; z < elementCount; ++z)
            elements[z].fill(0);
        for (Spectrum *part : parts)
            part->fill(0);
        for (FluoLine &l : lines)
            l.labelled = false;
        return 0;
    }
    return *std::max_element(total.begin(), total.end());
}

// A line's peak on the grid: its own width, and in integrated mode the height
// that gives it the right area once the setup's factor c is applied.
void addLinePeak(const FluoSetup &setup, const EnergyGrid &grid, const FluoLine &l, bool inner, Spectrum &spectrum,
                 Spectrum *also = nullptr)
{
    if (l.fwhm == setup.fwhm) {
        addPeak(grid, l.energy, l.intensity, setup.peakWidth, inner, spectrum, also);
        return;
    }
    const double height = setup.integrated ? l.intensity * setup.fwhm / l.fwhm : l.intensity;
    addPeak(grid, l.energy, height, peakWidthParameter(l.fwhm), inner, spectrum, also);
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
    return u >= 1 && u < kScanPoints ? u - 1 : -1;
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

namespace {

// A line of the sample that excites others: photons per g/cm2 of depth per
// incident photon, and the sample's mass attenuation at its energy.
struct ExcitingLine {
    double energy;
    double production;
    double mu;
};

// What every line of one collection shares.
class LineCollector {
public:
    LineCollector(const FluoSetup &setup) : s(setup)
    {
        // Depths run in mass thickness (g/cm2): the tablet's mass per area
        // is known from its weights, its thickness only with a density.
        const FluoSample &smp = s.sample;
        depthTotal = massPerArea(smp);
        perGram = smp.tgtPerArea / depthTotal;
        muE0 = s.muTAtExcitation / depthTotal;
        if (s.secondary && std::isfinite(perGram) && std::isfinite(muE0) && depthTotal > 0)
            collectExcitingLines();
    }

    // The term whose lines follow: its vacancies at every exciting energy.
    void beginTerm(const Composition &c, int p, bool binder)
    {
        absorbed.resize(exciting.size());
        for (size_t i = 0; i < exciting.size(); ++i) {
            // A shell's lines of one energy follow each other (Kb1, Kb3).
            if (i > 0 && exciting[i].energy == exciting[i - 1].energy) {
                absorbed[i] = absorbed[i - 1];
                continue;
            }
            absorbed[i] = shellVacancies(c, p, exciting[i].energy);
            for (double &v : absorbed[i])
                v *= amountPerGram(binder);
        }
        orderByAttenuation();
        depthSums.clear();
    }

    // Photons/s at the detector of a line of shell `shell` of the current
    // term; without `withSecondary`, its primary fluorescence alone.
    double intensity(bool binder, int shell, double energy, double factor, double excitation,
                     bool withSecondary = true) const
    {
        const double primary = lineIntensity(s, energy, factor, excitation, binder);
        if (!withSecondary || exciting.empty() || !(excitation > 0))
            return primary;
        return primary + secondary(shell, energy, factor);
    }

private:
    double amountPerGram(bool binder) const { return binder ? perGram * s.sample.bndPerTgt : perGram; }

    void collectExcitingLines()
    {
        const double e0 = s.excitationEnergy;
        auto collect = [&](const Composition *c, bool binder) {
            for (int p = 0; p < int(c->terms.size()); ++p) {
                const ElementRecord &el = *c->terms[p].element;
                const ShellVacancies v = shellVacancies(*c, p, e0);
                for (int k = 0; k < kVacancyShells && k < int(el.yieldByShell.size()); ++k) {
                    const double yield = el.yieldByShell[k].value;
                    if (!(yield > 0) || !(v[k] > 0))
                        continue;
                    for (const EmissionLine &line : el.linesByShell[k]) {
                        const double production = amountPerGram(binder) * v[k] * yield * line.rate;
                        if (line.energy > 0 && production > 0)
                            exciting.push_back({line.energy, production,
                                                sampleMuT(s.sample, line.energy) / depthTotal});
                    }
                }
            }
        };
        collect(s.sample.target, false);
        collect(s.sample.binder, true);
    }

    // Per shell of the current term, the exciting lines that ionise it, in
    // descending attenuation, so that one pass of the depth integral serves
    // them all (slabSecondaryIntegrals): the sum over every pair of lines
    // (every line excites every other, and M lines double their number)
    // then costs about one integral per detected line.
    void orderByAttenuation()
    {
        for (int k = 0; k < kVacancyShells; ++k) {
            std::vector<int> &o = ionising[k];
            o.clear();
            for (size_t i = 0; i < exciting.size(); ++i)
                if (absorbed[i][k] > 0 && exciting[i].mu > 0 && std::isfinite(exciting[i].mu))
                    o.push_back(int(i));
            std::sort(o.begin(), o.end(), [&](int a, int b) { return exciting[a].mu > exciting[b].mu; });
            mus[k].resize(o.size());
            for (size_t j = 0; j < o.size(); ++j)
                mus[k][j] = exciting[o[j]].mu;
        }
        depth.resize(exciting.size());
    }

    // de Boer's expression as fisx takes it: the depth integral with the beam
    // and the line slanted, mu(E0) / sin phi and mu(E) / sin theta, the
    // beam's path per depth 1 / sin phi.
    double secondary(int shell, double energy, double factor) const
    {
        const FluoGeometry &g = s.geometry;
        if (!(g.sinIn > 0 && g.sinOut > 0))
            return 0;
        return detectedIntensity(s, energy, factor, depthSum(shell, energy) / g.sinIn);
    }

    // What the exciting lines give a shell of the current term at the depth
    // of a line of `energy`: worked out once for lines that share both
    // (Table 1's lines are Table 2's, and Kb1 and Kb3 often one energy).
    double depthSum(int shell, double energy) const
    {
        for (const DepthSum &d : depthSums)
            if (d.shell == shell && d.energy == energy)
                return d.sum;
        const FluoGeometry &g = s.geometry;
        const double muLine = sampleMuT(s.sample, energy) / depthTotal;
        const std::vector<int> &o = ionising[shell];
        slabSecondaryIntegrals(muE0 / g.sinIn, muLine / g.sinOut, mus[shell].data(), int(o.size()),
                               depthTotal, depth.data());
        double sum = 0;
        for (size_t j = 0; j < o.size(); ++j)
            sum += exciting[o[j]].production * absorbed[o[j]][shell] * 0.5 * depth[j];
        depthSums.push_back({shell, energy, sum});
        return sum;
    }

    static double massPerArea(const FluoSample &smp)
    {
        const double binder = smp.binder && smp.bndPerTgt > 0 ? smp.bndPerTgt * smp.binder->molarMass() : 0.0;
        return smp.tgtPerArea * (smp.target ? smp.target->molarMass() + binder : 0.0);
    }

    const FluoSetup &s;
    double depthTotal = 0; // g/cm2, the tablet's mass per area
    double perGram = 0; // target formula moles per g of the tablet
    double muE0 = 0;  // cm2/g
    std::vector<ExcitingLine> exciting;
    std::vector<ShellVacancies> absorbed; // per exciting line, cm2/g, the current term
    std::array<std::vector<int>, kVacancyShells> ionising; // into `exciting`, the current term
    std::array<std::vector<double>, kVacancyShells> mus;   // their attenuation, cm2/g
    mutable std::vector<double> depth;                     // one shell's depth integrals
    struct DepthSum {
        int shell;
        double energy;
        double sum;
    };
    mutable std::vector<DepthSum> depthSums; // the current term's, by shell and line energy
};

} // namespace

namespace {

// The escape peaks of a peak, which loses what escapes.
void addEscapes(const Detector &d, FluoLine &parent, std::vector<FluoLine> &out)
{
    if (!(parent.intensity > 0))
        return; // a line E0 does not excite has no escape to show
    double escaped = 0;
    for (int i = 0; i < d.escapeCount; ++i) {
        const double f = d.escapeFraction(i, parent.energy);
        const double e = parent.energy - d.escapeEnergy[i];
        if (!(f > 0) || !(e > 0))
            continue;
        escaped += f;
        // The parent's own spread (a Compton peak's) stays; the detector's
        // part follows the escape energy.
        const double own = parent.fwhm * parent.fwhm - d.fwhm(parent.energy) * d.fwhm(parent.energy);
        const double fwhm = own > 0 ? std::sqrt(own + d.fwhm(e) * d.fwhm(e)) : d.fwhm(e);
        QString name = parent.name.isEmpty() ? QStringLiteral("esc") : parent.name + QStringLiteral(" esc");
        if (i > 0)
            name += QLatin1Char(' ') + QLatin1String(d.escapeName[i]);
        out.push_back({parent.symbol, name, e, parent.intensity * f, -1, false, parent.z, fwhm, PeakKind::Escape});
    }
    parent.intensity *= 1 - escaped;
}

void addScatterAndEscape(const FluoSetup &setup, LineIntensities &out)
{
    const Detector &d = setup.detector;
    const ScatterPeaks peaks = scatterPeaks(setup, scatteringTable());
    if (!(peaks.elastic.energy > 0))
        return; // no excitation energy, nothing scattered
    const double comptonWidth = std::hypot(peaks.compton.spread, d.fwhm(peaks.compton.energy));
    out.extra.push_back({QStringLiteral("Elastic"), QString(), peaks.elastic.energy, peaks.elastic.intensity, -1,
                         false, 0, d.fwhm(peaks.elastic.energy), PeakKind::Scatter});
    out.extra.push_back({QStringLiteral("Compton"), QString(), peaks.compton.energy, peaks.compton.intensity, -1,
                         false, 0, comptonWidth, PeakKind::Scatter});
    if (d.escapeCount == 0)
        return;
    for (FluoLine &l : out.table2)
        addEscapes(d, l, out.extra);
    for (size_t i = 0; i < 2; ++i) {
        // A copy: adding escapes may move the list.
        FluoLine scatter = out.extra[i];
        addEscapes(d, scatter, out.extra);
        out.extra[i].intensity = scatter.intensity;
    }
}

} // namespace

namespace {
// Whether a peak at `centre` adds to a rate over the window: beyond 5.93
// widths (FWHM / 2 sqrt(ln 2)) erf is +-1 to the last bit, and the peak's
// share there (peakShareIn) 0; 8 to spare.
bool peakReaches(double centre, double fwhm, const PeakWindow &w)
{
    const double reach = 8 * fwhm / (2 * std::sqrt(std::log(2.0)));
    return !(centre - w.hi > reach || w.lo - centre > reach);
}

// A line's own peak or one of its escape peaks (addEscapes) reaches it.
bool lineReaches(const Detector &d, double energy, const PeakWindow &w)
{
    if (peakReaches(energy, d.fwhm(energy), w))
        return true;
    for (int i = 0; i < d.escapeCount; ++i) {
        const double e = energy - d.escapeEnergy[i];
        if (peakReaches(e, d.fwhm(e), w))
            return true;
    }
    return false;
}
} // namespace

void computeLineIntensities(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                            const YieldCurve &lYield, bool table1, bool table2, LineIntensities &out,
                            const PeakWindow *window)
{
    auto wanted = [&](double energy) { return !window || lineReaches(setup.detector, energy, *window); };
    out.extra.clear();
    out.table1.clear();
    out.table2.clear();
    out.termCount = 0;
    LineCollector lines(setup);
    const double e0 = setup.excitationEnergy;
    const int lineCount = std::min(int(kMainLineWeight.size()), int(lineNames.size()));

    auto collect = [&](const Composition *c, bool binder) {
        for (int p = 0; p < int(c->terms.size()); ++p) {
            const CompositionTerm &t = c->terms[p];
            const ElementRecord &el = *t.element;
            ++out.termCount;
            const ShellVacancies v = shellVacancies(*c, p, e0);
            lines.beginTerm(*c, p, binder);
            for (int j = 0; table1 && j < lineCount; ++j) {
                const double e = el.mainLineEnergy[j];
                const int shell = kMainLineShell[j];
                // A shell E0 cannot ionise gives no line.
                if (!(e > 0) || !(e0 > edgeEnergyAt(el, shell)) || !(v[shell] > 0))
                    continue;
                const double factor = kMainLineWeight[j] * yieldAt(shell == 0 ? kYield : lYield, el.atomicNumber);
                const double i = lines.intensity(binder, shell, e, factor, v[shell], wanted(e));
                out.table1.push_back({t.symbol, lineNames[j], e, i, -1, false, el.atomicNumber,
                                      setup.detector.fwhm(e)});
            }
            for (int k = 0; table2 && k < kVacancyShells && k < int(el.yieldByShell.size()); ++k) {
                const double yield = el.yieldByShell[k].value;
                // No yield in the table (-1): the shell's lines have no intensity
                // to show; nor has a shell E0 cannot ionise.
                if (!(yield >= 0) || !(e0 > edgeEnergyAt(el, k)))
                    continue;
                for (const EmissionLine &line : el.linesByShell[k]) {
                    if (!(line.energy > 0))
                        continue;
                    const double i =
                        lines.intensity(binder, k, line.energy, line.rate * yield, v[k], wanted(line.energy));
                    out.table2.push_back({t.symbol, line.name, line.energy, i, -1, false, el.atomicNumber,
                                          setup.detector.fwhm(line.energy)});
                }
            }
        }
    };
    collect(setup.sample.target, false);
    collect(setup.sample.binder, true);
    if (table2)
        addScatterAndEscape(setup, out);
}

bool LineIntensityCache::update(const FluoSetup &s, const QStringList &lineNames, const YieldCurve &kYield,
                                const YieldCurve &lYield, bool table1, bool table2, const PeakWindow *window)
{
    key.clear();
    const DetectionPath &p = s.path;
    const FluoSample &smp = s.sample;
    key.insert(key.end(), {s.excitationEnergy, s.i0Flux, s.geometry.sinIn, s.geometry.sinOut, smp.tgtPerArea,
                           smp.bndPerTgt, smp.thickness > 0 ? 1.0 : std::isnan(smp.thickness) ? 2.0 : 0.0,
                           double(smp.film), double(s.secondary), p.solidAngleFraction, p.airPerArea,
                           p.filter1PerArea, p.filter2PerArea, double(table1), double(table2), s.fwhm,
                           s.scatter.angle, s.scatter.polarisation, s.scatter.halfAngle,
                           window ? window->lo : -1.0, window ? window->hi : -1.0});
    const Detector &d = s.detector;
    key.insert(key.end(), {d.crystal ? double(d.crystal->atomicNumber) : 0.0, d.window ? 1.0 : 0.0,
                           d.crystalPerArea, d.windowPerArea, double(d.fwhmAuto), d.fixedFwhm, d.noiseFwhm});
    for (const Composition *c : {smp.target, smp.binder, p.air, p.filter1, p.filter2}) {
        key.push_back(c ? double(c->terms.size()) : -1.0);
        if (c)
            for (const CompositionTerm &t : c->terms)
                key.insert(key.end(), {double(t.element->atomicNumber), t.amount});
    }
    // NaN inputs never compare equal: such a sample is worked out every time.
    if (valid && key == lastKey)
        return false;
    std::swap(key, lastKey);
    valid = true;
    computeLineIntensities(s, lineNames, kYield, lYield, table1, table2, current, window);
    return true;
}

void fillTable1(const LineIntensities &all, const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum,
                Table1Lines &out)
{
    spectrum.fill(0);
    out.lines.clear();
    out.termCount = all.termCount;
    out.maxIntensity = 0;
    const double start = grid.front();
    const double end = grid.back();
    for (const FluoLine &l : all.table1) {
        if (!(start < l.energy && l.energy < end))
            continue;
        out.maxIntensity = std::max(out.maxIntensity, l.intensity);
        out.lines.push_back(l);
        addLinePeak(setup, grid, l, false, spectrum);
    }
    out.spectrumMax = finishSpectrum(setup, grid, kTable1LabelShare, out.lines, spectrum, nullptr, 0);
}

void fillTable2(const LineIntensities &all, const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum,
                Table2Lines &out, const std::vector<FluoLine> *pileup, double singleShare)
{
    const double single = pileup ? singleShare : 1;
    spectrum.fill(0);
    out.lines.clear();
    out.elementZ.clear();
    out.elementSymbol.clear();
    out.maxIntensity = 0;

    auto elementIndex = [&out](const FluoLine &l) {
        const auto it = std::find(out.elementZ.begin(), out.elementZ.end(), l.z);
        if (it != out.elementZ.end())
            return int(it - out.elementZ.begin());
        const int z = int(out.elementZ.size());
        out.elementZ.push_back(l.z);
        out.elementSymbol.push_back(l.symbol);
        // Spectra kept from the last paint are reused, zeroed.
        if (z < int(out.elementSpectra.size()))
            out.elementSpectra[z].fill(0);
        else
            out.elementSpectra.emplace_back();
        return z;
    };

    for (const FluoLine &line : all.table2) {
        FluoLine l = line;
        l.intensity *= single;
        out.maxIntensity = std::max(out.maxIntensity, l.intensity);
        const int z = elementIndex(l);
        l.element = z;
        out.lines.push_back(l);
        addLinePeak(setup, grid, l, true, spectrum, &out.elementSpectra[z]);
    }
    out.scatterSpectrum.fill(0);
    out.escapeSpectrum.fill(0);
    for (const FluoLine &line : all.extra) {
        FluoLine l = line;
        l.intensity *= single;
        out.maxIntensity = std::max(out.maxIntensity, l.intensity);
        out.lines.push_back(l);
        addLinePeak(setup, grid, l, true, spectrum,
                    l.kind == PeakKind::Scatter ? &out.scatterSpectrum : &out.escapeSpectrum);
    }
    out.pileupSpectrum.fill(0);
    out.pileup = pileup != nullptr;
    if (pileup)
        for (const FluoLine &l : *pileup) {
            out.lines.push_back(l);
            addLinePeak(setup, grid, l, true, spectrum, &out.pileupSpectrum);
        }
    out.elementSpectra.resize(out.elementZ.size()); // keeps the storage for the next paint
    out.spectrumMax = finishSpectrum(setup, grid, kTable2LabelShare, out.lines, spectrum,
                                     out.elementSpectra.data(), int(out.elementSpectra.size()),
                                     {&out.scatterSpectrum, &out.escapeSpectrum, &out.pileupSpectrum});
    for (FluoLine &l : out.lines)
        if (l.kind == PeakKind::PileUp)
            l.labelled = false;
}

void computeTable1(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                   const YieldCurve &lYield, const EnergyGrid &grid, Spectrum &spectrum, Table1Lines &out)
{
    LineIntensities lines;
    computeLineIntensities(setup, lineNames, kYield, lYield, true, false, lines);
    fillTable1(lines, setup, grid, spectrum, out);
}

void computeTable2(const FluoSetup &setup, const EnergyGrid &grid, Spectrum &spectrum, Table2Lines &out)
{
    LineIntensities lines;
    computeLineIntensities(setup, QStringList(), YieldCurve{}, YieldCurve{}, false, true, lines);
    fillTable2(lines, setup, grid, spectrum, out);
}

void computeTables(const FluoSetup &setup, const QStringList &lineNames, const YieldCurve &kYield,
                   const YieldCurve &lYield, const EnergyGrid &grid, Spectrum &spectrum1, Table1Lines &out1,
                   Spectrum &spectrum2, Table2Lines &out2)
{
    LineIntensities lines;
    computeLineIntensities(setup, lineNames, kYield, lYield, true, true, lines);
    fillTable1(lines, setup, grid, spectrum1, out1);
    fillTable2(lines, setup, grid, spectrum2, out2);
}
