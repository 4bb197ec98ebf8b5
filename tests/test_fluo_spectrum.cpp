// The detector spectrum: peak shape and height, counts per channel, the
// peaks' reach, label flags, the read-out, and what the two displays hand
// to the painter, including for samples that cannot fluoresce.
#include "refdata/resources.h"
#include "fluorescence/detectionpath.h"
#include "plot/fluodisplay.h"
#include "fluorescence/fluolines.h"
#include "plot/axes.h"
#include "plot/chcoord.h"
#include "refdata/yieldcurve.h"

#include "fluotest.h"
#include "paintrecorder.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// Stands in for a pixel-to-energy mapping that gives no usable number in the read-out rows, and
// for a spectrum value that is not finite in the curve test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The position matters: entry i names slot i of an element's mainLineEnergy, so slot 1 is Ka1.
const QStringList kLineNames{"Ka2", "Ka1", "Kb", "La2", "La1", "Lb1", "Lb2"};

const QPen kTable1Pen(QColor(0, 0, 250), 2);
// The first two pens share a colour and differ in width, while the last two share a width and
// differ in colour. Telling recorded lines apart therefore takes both properties.
const Table2Pens kTable2Pens{QPen(QColor(0, 190, 250), 1), QPen(QColor(0, 190, 250), 2),
                             QPen(QColor(190, 250, 0), 2)};

// With equal maxima this gives the first one's index, as std::max_element does.
int argMax(const Spectrum &s)
{
    return int(std::max_element(s.begin(), s.end()) - s.begin());
}

int linesWith(const PaintRecorder &rec, const QPen &pen)
{
    int n = 0;
    for (const PaintRecorder::Line &l : rec.lines)
        if (l.pen.color() == pen.color() && l.pen.width() == pen.width())
            ++n;
    return n;
}

// The element curves' lines, whatever colour each element has: as wide as
// the elements' pen, in none of the total's colour.
int elementLines(const PaintRecorder &rec, const Table2Pens &pens)
{
    int n = 0;
    for (const PaintRecorder::Line &l : rec.lines)
        if (l.pen.width() == pens.elements.width() && l.pen.color() != pens.spectrum.color())
            ++n;
    return n;
}
} // namespace

// Qt Test runs initTestCase once before the tests, then each test slot once per row of the slot
// with the same name plus _data. The members below are filled in initTestCase and shared by the
// tests, which is why a test that needs altered element data works on a copy. The private
// functions that are not slots are helpers and are not run as tests.
class TestFluoSpectrum : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void peakHeightAndCounts();
    void integratedFactor();
    void peakReach_data();
    void peakReach();
    void table2KeepsRangeEndsEmpty();
    void labelFlags_data();
    void labelFlags();
    void readoutIndex_data();
    void readoutIndex();
    void readoutText_data();
    void readoutText();
    void spectrumScaleAndReadout();
    void curveIsItsSegments_data();
    void curveIsItsSegments();
    void uncheckedElementLosesOnlyItsCurve();
    void nothingToShow_data();
    void nothingToShow();

private:
    // Looks the formula's elements up in db, so it gives useful results only after db.load() has
    // run.
    Composition make(const char *formula)
    {
        Composition c;
        c.buildFromFormula(QString::fromLatin1(formula), db);
        return c;
    }
    FluoSetup setupFor(const Composition &target, const Composition &binder, const FluoFields &f,
                       double tgtPerArea = 2e-4, double thickness = 0.08)
    {
        // The sample holds the addresses of target and binder, so both must outlive this call. The
        // callers pass named locals for that reason.
        const FluoSample sample{&target, &binder, tgtPerArea, 3, thickness};
        return makeFluoSetup(f, sample, detectionPath(f, air, filter1, filter2));
    }
    // The main drawing's mapping for a 1000 x 700 plot over 5 to 20 keV.
    void mapPlot(ChCoord &map, const PlotLayout &layout)
    {
        map.setScreenRect(layout.left, layout.top, layout.right, layout.bottom);
        // The y range is provisional: drawTable1 replaces it with one scaled to the spectrum.
        // Tests with another energy range call setDataRect again after mapPlot.
        map.setDataRect(5, -1, 20, 3);
    }

    XrayDatabase db;
    YieldCurve kYield{};
    YieldCurve lYield{};
    Composition air;
    Composition filter1;
    // Not built in initTestCase, so the detection path gets a default-constructed second filter.
    Composition filter2;
    const PlotLayout layout{1000, 700};
    const QFont font;
};

void TestFluoSpectrum::initTestCase()
{
    // The order counts: the yield files have ":" paths, which Qt looks up among its resources, and
    // both air and the aluminium filter are built from the loaded database.
    initNorvexResources();
    db.load();
    loadYieldCurve(kYield.data(), 130, QStringLiteral(":FYields/y-K.txt"));
    loadYieldCurve(lYield.data(), 130, QStringLiteral(":FYields/y-L.txt"));
    air = airOf(db);
    filter1 = make("Al");
}

void TestFluoSpectrum::peakHeightAndCounts()
{
    // One line (Ka1 of a made-up element) exactly on grid point 1000.
    const EnergyGrid grid = linearGrid(5, 20);
    // A copy of copper's record, so changing its lines leaves db as it was for the other tests.
    // All data except the line energies stay copper's.
    ElementRecord xx = db.elementsBySymbol.at(QStringLiteral("Cu"));
    // An energy of 0 means the element lacks that line: six slots are 0, and the test expects
    // exactly one line in the result.
    xx.mainLineEnergy = {{0, grid[1000], 0, 0, 0, 0, 0}};
    Composition target;
    target.addTerm(QStringLiteral("Xx"), xx, 1);
    target.valid = true;
    const Composition binder;

    FluoFields f = defaultFields();
    // Without integration the spectrum at a line's own energy equals the line's intensity, since
    // the distance is 0 and exp(0) is 1. That is why the line was put exactly on a grid point.
    f.integrated = false;
    Spectrum peak;
    Table1Lines t1;
    computeTable1(setupFor(target, binder, f), kLineNames, kYield, lYield, grid, peak, t1);
    QCOMPARE(int(t1.lines.size()), 1);
    const double s = t1.lines[0].intensity;
    QVERIFY(s > 0);
    QCOMPARE(peak[1000], s);
    QCOMPARE(t1.spectrumMax, s);
    QCOMPARE(argMax(peak), 1000);
    // Half height half a FWHM away.
    const double half = std::exp(-(0.15 * 0.15) / peakWidthParameter(0.3));
    // Traced: the width parameter for 0.3 is about 0.03246, 0.15 squared is 0.0225, their quotient
    // is about 0.6931, or ln 2, and exp(-ln 2) is one half.
    QVERIFY(qAbs(half - 0.5) < 1e-12);

    f.integrated = true;
    Spectrum counts;
    computeTable1(setupFor(target, binder, f), kLineNames, kYield, lYield, grid, counts, t1);
    // Integration scales the spectrum and its maximum, but the line's own intensity stays
    // unscaled.
    QCOMPARE(t1.lines[0].intensity, s);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    const double c = ::integratedFactor(0.01, 0.3);
    double sum = 0;
    for (int i = 0; i < kScanPoints; ++i) {
        QCOMPARE(counts[i], peak[i] * c);
        sum += counts[i];
    }
    QCOMPARE(t1.spectrumMax, s * c);
    // Channels of 0.01 keV over the grid's spacing: the counts add up to S.
    const double channelsPerPoint = (grid[1] - grid[0]) / 0.01;
    // The points lie about 0.0075 keV apart, so each stands for about 0.75 channel, and the plain
    // sum, about 1.333 S, comes back to S. This works because the peak, near 12.5 keV, lies far
    // from both ends of the grid and loses nothing there.
    QVERIFY(qAbs(sum * channelsPerPoint / s - 1) < 1e-9);
}

void TestFluoSpectrum::integratedFactor()
{
    QVERIFY(qAbs(::integratedFactor(0.01, 0.3) - 0.031315) < 5e-7);
    // The factor grows in proportion to the channel width.
    QCOMPARE(::integratedFactor(0.02, 0.3), 2 * ::integratedFactor(0.01, 0.3));
    QCOMPARE(peakWidthParameter(0.3), 0.09 / 2.772588722239781);
}

void TestFluoSpectrum::peakReach_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("fwhm");
    QTest::newRow("mid-range") << 12.345 << 0.3;
    // Barely three grid steps wide, so few points carry the peak.
    QTest::newRow("narrow") << 12.345 << 0.02;
    QTest::newRow("on the start energy") << 5.0 << 0.3;
    // The line is outside the grid but its flank is not: at 5 keV the distance is 0.8 and the
    // height still about 3e-9 of the peak, far above the 1e-17 limit, so it must be added.
    QTest::newRow("below the range") << 4.2 << 0.3;
    // Even at 20 keV, 8 keV away, the peak keeps about 0.64 of its height, so no point may be
    // skipped.
    QTest::newRow("wider than the range") << 12.0 << 20.0;
}

void TestFluoSpectrum::peakReach()
{
    QFETCH(double, energy);
    QFETCH(double, fwhm);
    // Skipping far points of a peak changes nothing beyond 1e-17 of its height.
    const EnergyGrid grid = linearGrid(5, 20);
    const double s = peakWidthParameter(fwhm);
    const double height = 3.7e6;
    // Starts at zero so that a point addPeak skipped can be recognised by its 0 below.
    Spectrum fast{};
    addPeak(grid, energy, height, s, false, fast);
    for (int i = 0; i < kScanPoints; ++i) {
        const double d = grid[i] - energy;
        const double full = height * std::exp(-(d * d) / s);
        // A non-zero point must match the full formula; a zero one counts as skipped and must be
        // negligible. For a width of 0.3 that allows skipping from about 1.13 keV away.
        if (fast[i] != 0)
            QCOMPARE(fast[i], full);
        else
            QVERIFY2(full < 1e-17 * height, qPrintable(QString::number(i)));
    }
}

void TestFluoSpectrum::table2KeepsRangeEndsEmpty()
{
    const EnergyGrid grid = linearGrid(5, 20);
    Spectrum total{};
    Spectrum element{};
    // The peak sits right on the first point, where it would be highest, so the 0 there can come
    // only from the flag. Its neighbour, 0.0075 keV on, still has about 0.998.
    addPeak(grid, 5.0, 1.0, peakWidthParameter(0.3), true, total, &element);
    QCOMPARE(total[0], 0.0);
    QCOMPARE(total[1999], 0.0);
    QVERIFY(total[1] > 0.99);
    QCOMPARE(element, total);
}

void TestFluoSpectrum::labelFlags_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("flagged");

    // This range gives steps of 0.01 keV. The line has intensity 1, so with a share of 0.2 the
    // verdict turns at a spectrum value of 5: 4.9 gives 0.98 and a label, 5.1 gives 1.02 and none.
    const EnergyGrid grid = linearGrid(0, 19.99);
    // A line on E(i + 1) is weighed against the spectrum at i.
    QTest::newRow("on E(5), stronger than 0.2 of point 4") << grid[5] << 4 << 4.9 << true;
    QTest::newRow("on E(5), weaker than 0.2 of point 4") << grid[5] << 4 << 5.1 << false;
    QTest::newRow("on E(5), point 5 does not count") << grid[5] << 5 << 100.0 << true;
    QTest::newRow("between E(5) and E(6)") << (grid[5] + grid[6]) / 2 << 5 << 5.1 << false;
    // No interval ends at the first point, so a line there gets no label even over an empty
    // spectrum.
    QTest::newRow("on the first point") << grid[0] << 0 << 0.0 << false;
    QTest::newRow("on the last point") << grid[1999] << 1998 << 0.0 << true;
    QTest::newRow("beyond the last point") << 25.0 << 1998 << 0.0 << false;
}

void TestFluoSpectrum::labelFlags()
{
    QFETCH(double, energy);
    QFETCH(int, point);
    QFETCH(double, value);
    QFETCH(bool, flagged);
    const EnergyGrid grid = linearGrid(0, 19.99);
    Spectrum spectrum{};
    spectrum[point] = value;
    std::vector<FluoLine> lines(1);
    lines[0].energy = energy;
    lines[0].intensity = 1;
    // Starts as the opposite of the expected flag, so setLabelFlags has to write both outcomes,
    // not just set true.
    lines[0].labelled = !flagged;
    setLabelFlags(lines, grid, spectrum, kTable1LabelShare);
    QCOMPARE(lines[0].labelled, flagged);
}

void TestFluoSpectrum::readoutIndex_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<bool>("downwards");
    QTest::addColumn<int>("index");
    const EnergyGrid grid = linearGrid(5, 20);
    QTest::newRow("left of the range") << 4.0 << false << 0;
    QTest::newRow("right of the range") << 21.0 << false << 0;
    // Index 0 is also the answer when no point fits, so a caller cannot tell that case from the
    // first point.
    QTest::newRow("no usable mapping") << kNaN << false << 0;
    QTest::newRow("on the first point") << 5.0 << false << 0;
    QTest::newRow("between points 9 and 10: the right one") << (grid[9] + grid[10]) / 2 << false << 10;
    QTest::newRow("on point 10") << grid[10] << false << 10;
    QTest::newRow("on the last point") << 20.0 << false << 1999;
    // The energy lies between the grid's ends, yet a descending grid still gives 0.
    QTest::newRow("grid running downwards") << -1.0 << true << 0;
}

void TestFluoSpectrum::readoutIndex()
{
    QFETCH(double, energy);
    QFETCH(bool, downwards);
    QFETCH(int, index);
    QCOMPARE(::readoutIndex(downwards ? linearGrid(0, -3) : linearGrid(5, 20), energy), index);
}

void TestFluoSpectrum::readoutText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("energy");
    QTest::addColumn<QString>("text");
    // The value is rounded to four digits, its exponent has no plus sign or padding, and it is
    // right-aligned so that the text keeps its width.
    QTest::newRow("counts") << 123456.7 << 12.5 << "Fluo. Int. :   1.235e5 (at 12.5 [keV])";
    QTest::newRow("nothing") << 0.0 << 5.0 << "Fluo. Int. :         0 (at 5 [keV])";
    // The second grid point is 5.00750375, which six digits shorten to 5.0075.
    QTest::newRow("six digits of energy") << 0.25 << linearGrid(5, 20)[1] << "Fluo. Int. :      0.25 (at 5.0075 [keV])";
}

void TestFluoSpectrum::readoutText()
{
    QFETCH(double, value);
    QFETCH(double, energy);
    QFETCH(QString, text);
    QCOMPARE(::readoutText(value, energy), text);
}

void TestFluoSpectrum::spectrumScaleAndReadout()
{
    const Composition target = make("Fe2O3");
    const Composition binder = make("C6H10O5");
    const FluoSetup setup = setupFor(target, binder, defaultFields());
    const EnergyGrid grid = linearGrid(5, 20);
    Spectrum spectrum;
    Table1Lines t1;
    computeTable1(setup, kLineNames, kYield, lYield, grid, spectrum, t1);
    QVERIFY(t1.spectrumMax > 0);

    ChCoord map;
    mapPlot(map, layout);
    // The mouse over Fe Ka: the read-out shows the grid point at or right of it.
    const int mouseX = int(map.toScreenX(6.4));
    // Goes back from the whole pixel rather than from 6.4, because truncating to a pixel shifts
    // the energy and may pick another grid point.
    const int k = ::readoutIndex(grid, map.toDataX(mouseX));
    QVERIFY(k > 0);
    PaintRecorder rec(layout.width, layout.height);
    {
        QPainter p(&rec);
        const FluoView view{layout, font, 0.2 * (layout.bottom - layout.top), 15 / (layout.right - layout.left),
                            mouseX};
        drawTable1(&p, map, view, kTable1Pen, t1, spectrum, grid);
    }
    // Drawing has changed the caller's map: the y range of -1 to 3 is gone, while the x range
    // stays.
    QCOMPARE(map.yMin, 0.0);
    QCOMPARE(map.yMax, 1.1 * t1.spectrumMax);
    QCOMPARE(map.xMin, 5.0);
    QCOMPARE(rec.nonFinite, 0);
    QVERIFY(rec.textList().contains(::readoutText(spectrum[k], grid[k])));
    // The curve reaches the plot's top only at 1/1.1 of the height.
    double highest = layout.bottom;
    // Screen y grows downwards, so the smallest y is the highest point. The check below leaves a
    // pixel for rounding.
    for (const PaintRecorder::Line &l : rec.lines)
        highest = std::min({highest, l.line.y1(), l.line.y2()});
    QVERIFY(highest >= std::trunc(layout.bottom - (layout.bottom - layout.top) / 1.1) - 1);
}

void TestFluoSpectrum::curveIsItsSegments_data()
{
    // An index into elementSpectra, with -1 for the total. Iron is 0 and oxygen 1, the order of
    // elementZ.
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("notFiniteAt");
    QTest::newRow("total, 2 px") << -1 << 2 << -1;
    QTest::newRow("total, 1 px") << -1 << 1 << -1;
    QTest::newRow("iron, 2 px") << 0 << 2 << -1;
    QTest::newRow("oxygen, 2 px") << 1 << 2 << -1;
    QTest::newRow("a value not finite") << -1 << 2 << 700;
}

void TestFluoSpectrum::curveIsItsSegments()
{
    QFETCH(int, element);
    QFETCH(int, penWidth);
    QFETCH(int, notFiniteAt);
    // The curve is exactly the picture of its 1999 segments drawn one by one.
    const Composition target = make("Fe2O3");
    const Composition binder = make("C6H10O5");
    const EnergyGrid grid = linearGrid(0.2, 8);
    Spectrum total;
    Table2Lines t2;
    computeTable2(setupFor(target, binder, defaultFields()), grid, total, t2);
    Spectrum values = element < 0 ? total : t2.elementSpectra[element];
    if (notFiniteAt >= 0)
        values[notFiniteAt] = kNaN;

    ChCoord map;
    mapPlot(map, layout);
    // drawSpectrumCurve is called directly here, so the y scale that drawTable1 would set has to
    // be set by hand.
    map.setDataRect(0.2, 0, 8, 1.1 * t2.spectrumMax);
    const QPen pen(QColor(0, 190, 250), penWidth);
    QImage curve(layout.width, layout.height, QImage::Format_ARGB32_Premultiplied);
    curve.fill(Qt::white);
    QImage pieces = curve;
    std::vector<QLineF> scratch;
    {
        QPainter p(&curve);
        p.setPen(pen);
        drawSpectrumCurve(&p, map, grid, values, scratch);
    }
    // Fewer lines than segments means the curve was really condensed, so the picture comparison
    // below tests something.
    QVERIFY(scratch.size() < 1999);
    {
        QPainter p(&pieces);
        p.setPen(pen);
        // Segment i joins points i - 1 and i, so a value that is not finite at 700 spoils segments
        // 700 and 701, and the curve must show the same gap.
        for (int i = 1; i < kScanPoints; ++i)
            drawPixelLine(&p, map.toScreenX(grid[i - 1]), map.toScreenY(values[i - 1]), map.toScreenX(grid[i]),
                          map.toScreenY(values[i]));
    }
    QVERIFY(curve == pieces);
}

void TestFluoSpectrum::uncheckedElementLosesOnlyItsCurve()
{
    const Composition target = make("Fe2O3");
    const Composition binder = make("C6H10O5");
    const FluoSetup setup = setupFor(target, binder, defaultFields());
    const EnergyGrid grid = linearGrid(0.2, 8);
    Spectrum spectrum;
    Table2Lines t2;
    computeTable2(setup, grid, spectrum, t2);
    // The shown flags below follow this order. Oxygen is in both target and binder but is listed
    // once, and hydrogen is not listed.
    QCOMPARE(t2.elementZ, std::vector<int>({26, 8, 6}));

    auto draw = [&](const std::vector<bool> &shown) {
        // Held by pointer because a paint device cannot be copied out of the lambda.
        auto rec = std::make_unique<PaintRecorder>(layout.width, layout.height);
        ChCoord map;
        mapPlot(map, layout);
        map.setDataRect(0.2, -1, 8, 3);
        QPainter p(rec.get());
        const FluoView view{layout, font, 0.2 * (layout.bottom - layout.top), 7.8 / (layout.right - layout.left),
                            0};
        drawTable2(&p, map, view, kTable2Pens, t2, spectrum, grid, Table2Shown{&shown});
        p.end();
        return rec;
    };
    const auto all = draw({true, true, true});
    const auto noOxygen = draw({true, false, true});
    const auto oxygenOnly = draw({false, true, false});
    // One flag short for three elements. The comparison with ironAndOxygen below requires a
    // missing flag to count as unchecked.
    const auto noCarbonBoxYet = draw({true, true});
    const auto ironAndOxygen = draw({true, true, false});
    QCOMPARE(all->nonFinite, 0);
    const int oxygenCurve = elementLines(*oxygenOnly, kTable2Pens);
    QVERIFY(oxygenCurve > 0);
    // Exact subtraction works only if the other elements' curves keep their line counts when
    // oxygen is hidden.
    QCOMPARE(elementLines(*noOxygen, kTable2Pens), elementLines(*all, kTable2Pens) - oxygenCurve);
    QCOMPARE(elementLines(*noCarbonBoxYet, kTable2Pens), elementLines(*ironAndOxygen, kTable2Pens));
    // The total spectrum, sticks, labels and read-out stay as they were.
    QVERIFY(linesWith(*all, kTable2Pens.spectrum) > 0);
    QCOMPARE(linesWith(*noOxygen, kTable2Pens.spectrum), linesWith(*all, kTable2Pens.spectrum));
    QCOMPARE(linesWith(*noOxygen, kTable2Pens.lines), linesWith(*all, kTable2Pens.lines));
    QCOMPARE(noOxygen->textList(), all->textList());
    QVERIFY(linesWith(*all, kTable2Pens.lines) > 0);
}

void TestFluoSpectrum::nothingToShow_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("tgtPerArea");
    QTest::addColumn<double>("fwhm");
    QTest::addColumn<double>("start");

    // Each row spoils one input and keeps the rest usable, so a failure points to its cause.
    QTest::newRow("distance 0") << 0.0 << 0.08 << 2e-4 << 0.3 << 5.0;
    QTest::newRow("thickness 0") << 20.0 << 0.0 << 2e-4 << 0.3 << 5.0;
    QTest::newRow("no absorption") << 20.0 << 0.08 << 0.0 << 0.3 << 5.0;
    // The width parameter becomes 0 here, and dividing by it in the peak formula would give values
    // that are not finite.
    QTest::newRow("peak width 0") << 20.0 << 0.08 << 2e-4 << 0.0 << 5.0;
    // The sample's lines all lie well below 15 keV, iron's highest K line being near 7.
    QTest::newRow("no line in range") << 20.0 << 0.08 << 2e-4 << 0.3 << 15.0;
}

void TestFluoSpectrum::nothingToShow()
{
    QFETCH(double, distance);
    QFETCH(double, thickness);
    QFETCH(double, tgtPerArea);
    QFETCH(double, fwhm);
    QFETCH(double, start);
    const Composition target = make("Fe2O3");
    const Composition binder = make("C6H10O5");
    FluoFields f = defaultFields();
    f.distance = distance;
    f.detResolution = fwhm;
    const FluoSetup setup = setupFor(target, binder, f, tgtPerArea, thickness);
    const EnergyGrid grid = linearGrid(start, 20);
    // Both spectra are handed over without initial values, so the compute functions must write
    // zeros to every point even when there is nothing to show.
    Spectrum s1;
    Spectrum s2;
    Table1Lines t1;
    Table2Lines t2;
    computeTable1(setup, kLineNames, kYield, lYield, grid, s1, t1);
    computeTable2(setup, grid, s2, t2);

    ChCoord map;
    mapPlot(map, layout);
    map.setDataRect(start, -1, 20, 3);
    PaintRecorder rec(layout.width, layout.height);
    {
        QPainter p(&rec);
        const FluoView view{layout, font, 0.2 * (layout.bottom - layout.top),
                            (20 - start) / (layout.right - layout.left), int(map.toScreenX(start + 1))};
        drawTable1(&p, map, view, kTable1Pen, t1, s1, grid);
        // Every element is switched on, so an empty drawing cannot be due to hidden curves.
        const std::vector<bool> all(t2.elementZ.size(), true);
        drawTable2(&p, map, view, kTable2Pens, t2, s2, grid, Table2Shown{&all});
    }
    QCOMPARE(rec.nonFinite, 0);
    // No curve, no stick, no label: only the two read-outs, both of 0.
    QCOMPARE(rec.lines.size(), 0);
    const QStringList texts = rec.textList();
    // Both displays draw into the same recorder, and each contributes one read-out.
    QCOMPARE(texts.size(), 2);
    for (const QString &t : texts)
        QVERIFY2(t.startsWith(QLatin1String("Fluo. Int. :         0 (at ")), qPrintable(t));
    for (int i = 0; i < kScanPoints; ++i) {
        QCOMPARE(s1[i], 0.0);
        QCOMPARE(s2[i], 0.0);
    }
}

// Creates the application object before the test object, which the QFont member and the text
// drawing depend on.
QTEST_MAIN(TestFluoSpectrum)
#include "test_fluo_spectrum.moc"
