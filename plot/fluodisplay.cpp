#include "plot/fluodisplay.h"

#include "plot/peaklabels.h"
#include "plot/vectorstate.h"
#include "plot/axes.h"
#include "plot/chcoord.h"
#include "plot/plotlegend.h"
#include "plot/plotnumber.h"
#include "plot/plottext.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The first element shown has the elements' own pen, each further one a
// colour of its own (none of the other curves'), so that the legend tells
// them apart.
const QPen &elementPen(const QPen &first, size_t shownBefore)
{
    static const std::array<QPen, 7> others = [] {
        const QRgb colours[] = {qRgb(255, 140, 0), qRgb(0, 150, 70), qRgb(150, 75, 0), qRgb(130, 0, 200),
                                qRgb(0, 120, 140), qRgb(200, 0, 90), qRgb(110, 110, 0)};
        std::array<QPen, 7> pens;
        for (size_t i = 0; i < pens.size(); ++i)
            pens[i] = QPen(QColor(colours[i]), 2);
        return pens;
    }();
    return shownBefore == 0 ? first : others[(shownBefore - 1) % others.size()];
}


// The layout quantities as the displays use them: whole pixels where the
// labels are laid out on integers.
struct Frame {
    double bottom;
    double stickScale;
    int a;          // label height
    int columnUnit;
    int rowUnit;
    int plotLeft;
    int plotTop;
};

Frame frameOf(const FluoView &v)
{
    const PlotLayout &l = v.layout;
    return {l.bottom, v.stickScale, int(l.labelHeight), l.columnUnit, l.rowUnit, int(l.left), int(l.top)};
}

constexpr Qt::Alignment kLabelAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Sets the display's own vertical scale; false when it has no extent (no
// line in range, a spectrum of zeros), so there is no curve to draw.
bool setSpectrumScale(ChCoord &map, const IntensityAxis &axis)
{
    map.setDataYRange(axis.lo, axis.hi);
    return axis.valid();
}

IntensityAxis axisOf(const FluoView &view, double top)
{
    return intensityAxis(top, view.intensityLog, view.zoomFrom, view.zoomTo);
}

QRectF plotArea(const PlotLayout &l)
{
    return QRectF(l.left, l.top, l.right - l.left, l.bottom - l.top);
}

// A zoomed intensity axis leaves parts of the curves outside the frame:
// clipped there, which the whole axis never needs.
class ZoomClip {
public:
    ZoomClip(QPainter *p, const FluoView &view) : painter(view.zoomFrom > 0 || view.zoomTo < 1 ? p : nullptr)
    {
        if (painter) {
            painter->save();
            painter->setClipRect(plotArea(view.layout));
        }
    }
    ~ZoomClip()
    {
        if (painter)
            painter->restore();
    }
    ZoomClip(const ZoomClip &) = delete;
    ZoomClip &operator=(const ZoomClip &) = delete;

private:
    QPainter *painter;
};

// A curve drawn joins the legend when it drew anything.
void joinLegend(const FluoView &view, const QString *name, const QPen &pen, const std::vector<QLineF> &segments)
{
    if (view.legend && name && !segments.empty())
        view.legend->add(*name, pen, segments);
}

void drawReadout(QPainter *p, const FluoView &view, const Frame &f, const Spectrum &spectrum,
                 const EnergyGrid &grid, int k, bool table2)
{
    const QRectF rect(f.columnUnit + f.plotLeft, f.plotTop - f.rowUnit, 10 * f.columnUnit, f.a);
    if (view.texts) // in the band above the frame, its own row
        view.texts->draw(p, view.layout.bandRow(table2 && view.bothTables ? 3 : 2, rect.x(), rect.width()),
                         kLabelAlignment, readoutText(spectrum[k], grid[k]), -1,
                         QRectF(0, 0, view.layout.width, view.layout.top));
    else
        ChCoord::drawFittedText(p, rect, view.font, kLabelAlignment, 1, readoutText(spectrum[k], grid[k]));
}

double scaleTop(const FluoView &view, double own)
{
    return view.scaleMax > 0 ? view.scaleMax : own;
}

// The strongest line inside the plotted range, for the label floor.
double strongestInRange(const std::vector<FluoLine> &lines, double start, double end)
{
    double m = 0;
    for (const FluoLine &l : lines)
        if (start < l.energy && l.energy < end)
            m = std::max(m, l.intensity);
    return m;
}

// Draws a label at its wanted place, or moved clear of the other texts; the
// leader runs from `foot` to the label's near side. False when left out.
bool placeLabel(QPainter *p, const FluoView &view, const QRectF &rect, const QString &text, double x,
                double foot, double leaderEndX, double leaderEndY)
{
    if (!view.texts) {
        ChCoord::drawFittedText(p, rect, view.font, kLabelAlignment, 1, text);
        drawPixelLine(p, x, foot, leaderEndX, leaderEndY);
        return true;
    }
    const PlotLayout &l = view.layout;
    const QRectF box = view.texts->draw(p, rect, kLabelAlignment, text, -1,
                                        QRectF(l.left, l.top, l.right - l.left, l.bottom - l.top));
    if (box.isEmpty())
        return false;
    const double cy = box.center().y();
    if (box.left() > x)
        drawPixelLine(p, x, foot, box.left() - 5 < x ? x : box.left() - 5, cy);
    else
        drawPixelLine(p, x, foot, box.right() + 5 > x ? x : box.right() + 5, cy);
    return true;
}

} // namespace

void drawSpectrumCurve(QPainter *p, const ChCoord &map, const EnergyGrid &grid, const Spectrum &values,
                       std::vector<QLineF> &segments, bool skipZero, const IntensityAxis *axis)
{
    clearUpperVectorState(); // after the labels' painting
    // toScreenX and toScreenY term for term, their quotients taken once.
    const double sx = (map.right - map.left) / (map.xMax - map.xMin);
    const double sy = (map.bottom - map.top) / (map.yMax - map.yMin);
    auto screenX = [&](double x) { return map.left + sx * (x - map.xMin); };
    auto screenY = [&](double y) { return map.bottom - sy * ((axis ? axis->plotted(y) : y) - map.yMin); };

    segments.clear();
    double x0 = std::trunc(screenX(grid[0]));
    double y0 = std::trunc(screenY(values[0]));
    bool finite0 = std::isfinite(x0) && std::isfinite(y0);
    for (int i = 1; i < kScanPoints; ++i) {
        const double x1 = std::trunc(screenX(grid[i]));
        const double y1 = std::trunc(screenY(values[i]));
        const bool finite1 = std::isfinite(x1) && std::isfinite(y1);
        const bool finite = finite0 && finite1;
        const double px = x0;
        const double py = y0;
        x0 = x1;
        y0 = y1;
        finite0 = finite1;
        if (!finite || (skipZero && values[i - 1] == 0 && values[i] == 0))
            continue;
        // Away from its peaks a spectrum lies flat along a pixel row; a run of
        // such pieces, joined end to end left to right, covers the same
        // pixels as one line and costs a fraction of it.
        if (py == y1 && px <= x1 && !segments.empty()) {
            QLineF &run = segments.back();
            if (run.y1() == run.y2() && run.y2() == py && run.x2() == px && run.x1() <= run.x2()) {
                run.setP2(QPointF(x1, y1));
                continue;
            }
        }
        segments.emplace_back(px, py, x1, y1);
    }
    if (!segments.empty())
        p->drawLines(segments.data(), int(segments.size()));
}

QString readoutText(double value, double energyKeV)
{
    constexpr int kReadoutWidth = 9; // "-1.235e-5"
    return QCoreApplication::translate("MainWindow", "Fluo. Int. : %1 (at %2 [keV])")
        // A field of one width: the text is fitted to its box, so its size
        // must not follow the number under the mouse.
        .arg(plotNumber(value, 4), kReadoutWidth)
        .arg(QString::number(energyKeV, 'g', 6));
}

void drawTable1(QPainter *p, ChCoord &map, const FluoView &view, const QPen &pen, const Table1Lines &t1,
                const Spectrum &spectrum, const EnergyGrid &grid)
{
    const Frame f = frameOf(view);
    const double k = f.stickScale;
    const double d = t1.maxIntensity;
    p->setPen(pen);

    PeakLabelPlan local;
    PeakLabelPlan &plan = view.plan ? *view.plan : local;
    std::vector<PeakLabel> labels;
    if (d > 0 && t1.termCount > 0) {
        // Table 1 holds only lines inside the range, so its maximum is the strongest shown.
        const double least = kLabelFloorShare * d;
        for (const FluoLine &l : t1.lines) {
            if (!l.labelled || l.intensity < least)
                continue;
            // Table-1 sticks show each line before merging.
            const double x = map.toScreenX(l.energy);
            drawPixelLine(p, x, f.bottom - k * l.intensity / d, x, f.bottom);
            plan.sticks.push_back({x, f.bottom - k * l.intensity / d, f.bottom});
            labels.push_back({l.symbol, l.name, QString(), l.energy, l.intensity});
        }
    }
    mergeCloseLines(labels, view.energyPerPixel);
    sortByIntensity(labels);

    // Rows climb from the bottom through the lower 40 % of the plot, then
    // start again at the bottom.
    const double firstRow = std::trunc(f.bottom - f.a);
    double row = firstRow;
    for (const PeakLabel &l : labels) {
        const double x = map.toScreenX(l.energy);
        const QRectF rect(x + 15, row - f.a / 2 - 10, 10 * f.columnUnit, f.a);
        if (view.texts)
            plan.labels.push_back({rect, l.text, pen, l.intensity / d, x, row});
        else
            placeLabel(p, view, rect, l.text, x, row, x + 10, row - 10);
        row -= f.a;
        if (f.bottom - 2 * k + f.a > row)
            row = firstRow;
    }

    const int readout = readoutIndex(grid, map.toDataX(view.mouseX));
    std::vector<QLineF> segments;
    segments.reserve(kScanPoints - 1);
    const IntensityAxis axis = axisOf(view, scaleTop(view, t1.spectrumMax));
    if (setSpectrumScale(map, axis)) {
        const ZoomClip clip(p, view);
        drawSpectrumCurve(p, map, grid, spectrum, segments, false, &axis);
        joinLegend(view, view.names ? &view.names->table1 : nullptr, pen, segments);
    }
    if (view.texts && !view.plan)
        placePeakLabels(p, local, *view.texts, plotArea(view.layout));
    if (view.readouts)
        drawReadout(p, view, f, spectrum, grid, readout, false);
}

void drawTable2(QPainter *p, ChCoord &map, const FluoView &view, const Table2Pens &pens, const Table2Lines &t2,
                const Spectrum &spectrum, const EnergyGrid &grid, const Table2Shown &shown)
{
    const Frame f = frameOf(view);
    const double k = f.stickScale;
    // Without any line intensity the sticks have height 0, not 0/0.
    const double m = t2.maxIntensity == 0 ? 1.0 : t2.maxIntensity;
    const double start = grid.front();
    const double end = grid.back();
    p->setPen(pens.lines);

    PeakLabelPlan local;
    PeakLabelPlan &plan = view.plan ? *view.plan : local;
    std::vector<PeakLabel> labels;
    const double least = kLabelFloorShare * strongestInRange(t2.lines, start, end);
    for (const FluoLine &l : t2.lines)
        if (l.labelled && start < l.energy && l.energy < end && l.intensity >= least)
            labels.push_back({l.symbol, l.name, QString(), l.energy, l.intensity});
    mergeCloseLines(labels, view.energyPerPixel);
    sortByIntensity(labels);

    // Merged lines get one stick of their summed intensity, so it may pass k.
    LabelRows rows;
    const double width = 6 * f.columnUnit;
    for (const PeakLabel &l : labels) {
        const double x = map.toScreenX(l.energy);
        const double stickTop = f.bottom - k * l.intensity / m;
        drawPixelLine(p, x, stickTop, x, f.bottom);
        plan.sticks.push_back({x, stickTop, f.bottom});
        const int n = allocateLabelRow(rows, {std::trunc(x + 15), std::trunc(x + 15 + width)});
        const double y = f.bottom - n * f.a - 1.5 * f.a;
        const double centre = y + f.a / 2;
        const double lower = centre + f.a / 2;
        // The leader starts at the stick's top, or at the label's lower edge
        // when the stick reaches into the label.
        const double foot = stickTop > lower ? stickTop : lower;
        if (view.texts)
            plan.labels.push_back({QRectF(x + 15, y, width, f.a), l.text, pens.lines, l.intensity / m, x, foot});
        else
            placeLabel(p, view, QRectF(x + 15, y, width, f.a), l.text, x, foot, x + 10, centre);
    }

    const int readout = readoutIndex(grid, map.toDataX(view.mouseX));
    std::vector<QLineF> segments;
    segments.reserve(kScanPoints - 1);
    const IntensityAxis axis = axisOf(view, scaleTop(view, t2.spectrumMax));
    const bool curves = setSpectrumScale(map, axis);
    const LegendNames *names = view.names;
    auto curve = [&](const Spectrum &values, const QPen &pen, bool skipZero, const QString *name) {
        const ZoomClip clip(p, view);
        p->setPen(pen);
        drawSpectrumCurve(p, map, grid, values, segments, skipZero, &axis);
        joinLegend(view, name, pen, segments);
    };
    if (curves)
        curve(spectrum, pens.spectrum, false, names ? &names->table2 : nullptr);
    if (curves && shown.elements) {
        const std::vector<bool> &elementShown = *shown.elements;
        const size_t count = std::min(t2.elementSpectra.size(), elementShown.size());
        size_t drawn = 0;
        for (size_t z = 0; z < count; ++z)
            if (elementShown[z])
                curve(t2.elementSpectra[z], elementPen(pens.elements, drawn++), false,
                      names && z < t2.elementSymbol.size() ? &t2.elementSymbol[z] : nullptr);
    }
    if (curves && shown.scatter)
        curve(t2.scatterSpectrum, pens.scatter, true, names ? &names->scatter : nullptr);
    if (curves && shown.escape)
        curve(t2.escapeSpectrum, pens.escape, true, names ? &names->escape : nullptr);
    if (curves && shown.pileup && t2.pileup)
        curve(t2.pileupSpectrum, pens.pileup, true, names ? &names->pileup : nullptr);
    if (view.texts && !view.plan)
        placePeakLabels(p, local, *view.texts, plotArea(view.layout));
    p->setPen(pens.spectrum);
    if (view.readouts)
        drawReadout(p, view, f, spectrum, grid, readout, true);
}

void drawFluorescence(QPainter *p, ChCoord &map, FluoView view, const FluoScene &scene, const EnergyGrid &grid)
{
    const Table1Lines *one = scene.table1;
    const Table2Lines *two = scene.table2;
    if (!one && !two)
        return;
    view.bothTables = one && two;
    view.scaleMax = view.bothTables ? std::max(one->spectrumMax, two->spectrumMax) : 0;
    const QPen table1Pen(QColor(0, 0, 250), 2);
    const Table2Pens pens{QPen(QColor(0, 190, 250), 1), QPen(QColor(0, 190, 250), 2), QPen(QColor(190, 250, 0), 2),
                          QPen(QColor(128, 128, 128), 2), QPen(QColor(190, 250, 0), 1, Qt::DashLine),
                          QPen(QColor(220, 0, 220), 1, Qt::DashDotLine)};
    if (view.texts && scene.scaleTitle) {
        const double top = view.bothTables ? view.scaleMax : two ? two->spectrumMax : one->spectrumMax;
        drawRightAxis(p, *view.texts, view.layout, axisOf(view, top), two ? pens.lines : table1Pen,
                      *scene.scaleTitle);
    }
    const bool readouts = view.readouts;
    view.readouts = false;
    // Both tables' labels placed together, the strongest of either first.
    PeakLabelPlan local;
    const bool placeHere = view.texts && !view.plan;
    if (placeHere)
        view.plan = &local;
    if (one)
        drawTable1(p, map, view, table1Pen, *one, *scene.spectrum1, grid);
    if (two)
        drawTable2(p, map, view, pens, *two, *scene.spectrum2, grid, scene.shown);
    if (placeHere)
        placePeakLabels(p, local, *view.texts, plotArea(view.layout));
    if (readouts)
        drawFluorescenceReadouts(p, map, view, scene, grid);
}

void drawFluorescenceReadouts(QPainter *p, const ChCoord &map, FluoView view, const FluoScene &scene,
                              const EnergyGrid &grid)
{
    const Table1Lines *one = scene.table1;
    const Table2Lines *two = scene.table2;
    if (!one && !two)
        return;
    view.bothTables = one && two;
    const Frame f = frameOf(view);
    const int k = readoutIndex(grid, map.toDataX(view.mouseX));
    if (one) {
        p->setPen(QPen(QColor(0, 0, 250), 2));
        drawReadout(p, view, f, *scene.spectrum1, grid, k, false);
    }
    if (two) {
        p->setPen(QPen(QColor(0, 190, 250), 2));
        drawReadout(p, view, f, *scene.spectrum2, grid, k, true);
    }
}
