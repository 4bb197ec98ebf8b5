#include "plot/sampleplot.h"

#include "document/results.h"
#include "plot/axes.h"
#include "plot/chcoord.h"
#include "plot/fluodisplay.h"
#include "plot/vectorstate.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
FluoScene sceneOf(const Results &r, const SamplePlotView &view, const SamplePlotTitles *titles)
{
    static const std::vector<bool> none;
    return {r.table1 ? &r.lines1 : nullptr,
            &r.spectrum1,
            r.table2 ? &r.lines2 : nullptr,
            &r.spectrum2,
            {view.elementShown ? view.elementShown : &none, view.scatterShown, view.escapeShown},
            titles ? (r.fluo.integrated ? &titles->counts : &titles->intensity) : nullptr};
}

PlotLayout layoutOf(const QSize &size, const Results &r, const PlotText &text)
{
    return PlotLayout(size.width(), size.height(), text.floorLineHeight(),
                      r.table1 || r.table2 ? text.rightAxisWidth() : 0);
}

FluoView fluoViewOf(const PlotLayout &layout, const QFont &font, const Results &r, const SamplePlotView &view,
                    PlotText &text)
{
    return {layout,
            font,
            0.2 * std::fabs(layout.top - layout.bottom),
            std::fabs(r.energies.back() - r.energies.front()) / (layout.right - layout.left),
            view.mouseX,
            &text};
}
} // namespace

bool drawSamplePlot(QPainter *p, const QSize &size, const Results &r, const SamplePlotView &view,
                    const SamplePlotTitles &titles, PlotText &text, ChCoord &map, bool readouts)
{
    const int w = size.width();
    const int h = size.height();
    p->fillRect(0, 0, w, h, Qt::white);
    if (!r.drawable())
        return false;
    const QFont font = QGuiApplication::font();
    text.begin(p, QRectF(0, 0, w, h), font, titles.energy);
    const QPen curvePen(QColor(255, 0, 0), 2);
    const QPen tickLabelPen(QColor(100, 0, 150), 1);
    const QPen framePen(QColor(0, 0, 0), 2);
    const QPen gridPen(QColor(0, 0, 0), 1);
    const QPen calcPointPen(QColor(220, 150, 0), 1);
    const QPen edgePen(QColor(0, 230, 0), 1);

    const PlotLayout layout = layoutOf(size, r, text);
    map.setScreenRect(layout.left, layout.top, layout.right, layout.bottom);
    const double first = r.energies.front(), last = r.energies.back();
    map.setDataRect(first, 0.95 * r.muTMin - 0.3 * (r.muTMax - r.muTMin), last, 1.05 * r.muTMax);
    const double stickScale = 0.2 * std::fabs(layout.top - layout.bottom);

    drawFrame(p, layout, framePen);
    // A sample whose mu t is not finite anywhere (zero denominators in the
    // calculator) has no scale to draw a curve on.
    if (!(std::isfinite(r.muTMin) && std::isfinite(r.muTMax) && r.muTMin <= r.muTMax)) {
        clearUpperVectorState();
        return true;
    }

    const double xStep = getStep(last - first);
    const double yStep = getStep(map.yMax - map.yMin);
    drawGrid(p, layout, map, xStep, yStep, gridPen);

    p->setPen(calcPointPen);
    const double xc = map.toScreenX(r.calcPointKeV);
    drawPixelLine(p, xc, layout.top, xc, layout.bottom);
    const double labelWidth = 4 * layout.columnUnit;
    const QRectF aboveFrame(0, 0, w, layout.top);
    text.draw(p, layout.bandRow(1, xc - 0.5 * labelWidth, labelWidth), Qt::AlignCenter, titles.calcPoint, -1,
              aboveFrame);

    drawTickLabels(p, text, layout, map, xStep, yStep, tickLabelPen);
    drawAxisTitles(p, text, layout, titles.energy, titles.muT, tickLabelPen);

    p->setPen(curvePen);
    drawPixelCurve(p, map, r.energies.data(), r.muTScan.data(), int(r.energies.size()));

    // Edge markers of every element of target and binder, labels climbing.
    p->setPen(edgePen);
    const QRectF plotArea(layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top);
    const double restart = (layout.top + layout.bottom) / 2 - 2 * layout.labelHeight;
    double labelY = restart;
    for (const EdgeMarker &edge : r.edges) {
        const double xa = map.toScreenX(edge.energy);
        drawPixelLine(p, xa, layout.bottom - stickScale, xa, layout.top);
        drawPixelLine(p, xa, labelY, xa + 10, labelY - 10);
        text.draw(p,
                  QRectF(xa + 15, labelY - 10 - 0.5 * layout.labelHeight, 10 * layout.columnUnit,
                         layout.labelHeight),
                  Qt::AlignLeft | Qt::AlignVCenter, edge.label, -1, plotArea);
        labelY -= layout.labelHeight;
        if (layout.top > labelY)
            labelY = restart;
    }

    FluoView fluoView = fluoViewOf(layout, font, r, view, text);
    fluoView.readouts = readouts;
    drawFluorescence(p, map, fluoView, sceneOf(r, view, &titles), r.energies);
    // Number crunching at the next input change runs after this paint.
    clearUpperVectorState();
    return true;
}

void drawSamplePlotReadouts(QPainter *p, const QSize &size, const Results &r, const SamplePlotView &view,
                            PlotText &text, const ChCoord &map)
{
    if (!r.drawable() || !(std::isfinite(r.muTMin) && std::isfinite(r.muTMax) && r.muTMin <= r.muTMax))
        return;
    const QFont font = QGuiApplication::font();
    const PlotLayout layout = layoutOf(size, r, text);
    drawFluorescenceReadouts(p, map, fluoViewOf(layout, font, r, view, text), sceneOf(r, view, nullptr), r.energies);
}

namespace {
// The same width, moved inside the window; a wider one is the window.
EnergyRange keptInside(double start, double width)
{
    width = std::clamp(width, kPlotNarrowestKeV, kPlotHighestKeV - kPlotLowestKeV);
    start = std::clamp(start, kPlotLowestKeV, kPlotHighestKeV - width);
    return {start, start + width};
}
} // namespace

EnergyRange pannedRange(const ChCoord &map, double start, double end, int pressX, int moveX)
{
    const double dE = map.toDataXOffset(moveX) - map.toDataXOffset(pressX);
    return keptInside(start - dE, end - start);
}

EnergyRange zoomedRange(const ChCoord &map, double x, double steps)
{
    const double centre = map.toDataX(x);
    double range = map.xMax - map.xMin;
    range = steps > 0 ? range * 0.9 : range / 0.9;
    range = std::clamp(range, kPlotNarrowestKeV, kPlotHighestKeV - kPlotLowestKeV);
    return keptInside(centre - (x - map.left) / (map.right - map.left) * range, range);
}
