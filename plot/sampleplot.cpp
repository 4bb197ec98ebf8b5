#include "plot/sampleplot.h"

#include "document/results.h"
#include "plot/axes.h"
#include "plot/chcoord.h"
#include "plot/fluodisplay.h"
#include "plot/plotnumber.h"
#include "plot/vectorstate.h"

#include <QGuiApplication>
#include <QFontMetricsF>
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
    FluoView v{layout,
               font,
               0.2 * std::fabs(layout.top - layout.bottom),
               std::fabs(r.energies.back() - r.energies.front()) / (layout.right - layout.left),
               view.mouseX,
               &text};
    v.intensityLog = view.intensityLog;
    v.zoomFrom = view.intensity.from;
    v.zoomTo = view.intensity.to;
    return v;
}

// The lower end of mu t's axis: below the curve with room for the sticks,
// but never below 0, so that the intensity axis's zero (or log floor) at
// the frame's bottom is mu t's zero too.
double muTAxisBottom(const Results &r)
{
    return std::max(0.0, 0.95 * r.muTMin - 0.3 * (r.muTMax - r.muTMin));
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

    PlotLayout layout = layoutOf(size, r, text);
    const double row = std::max(layout.labelHeight, text.floorLineHeight());
    layout.tickPointSize = text.sizeForHeight(p, row, QStringLiteral("0.5"));
    map.setScreenRect(layout.left, layout.top, layout.right, layout.bottom);
    const double first = r.energies.front(), last = r.energies.back();
    const double muTBottom = muTAxisBottom(r);
    // A flat mu t of 0 still gets a scale.
    map.setDataRect(first, muTBottom, last, std::max(1.05 * r.muTMax, muTBottom + 1e-3));
    const double stickScale = 0.2 * std::fabs(layout.top - layout.bottom);

    drawFrame(p, layout, framePen);
    // A sample whose mu t is not finite anywhere (zero denominators in the
    // calculator) has no scale to draw a curve on.
    if (!(std::isfinite(r.muTMin) && std::isfinite(r.muTMax) && r.muTMin <= r.muTMax)) {
        clearUpperVectorState();
        return true;
    }

    const double xStep = getStep(last - first);
    const double yStep = verticalStep(map.yMin, map.yMax, layout.bottom - layout.top, row);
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
    const QRectF plotArea(layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top);
    PlotLegend ownLegend;
    PeakLabelPlan ownLabels;
    PlotLegend &legend = view.legend ? *view.legend : ownLegend;
    PeakLabelPlan &labels = view.labels ? *view.labels : ownLabels;
    legend.begin(plotArea);
    labels.clear();
    legend.add(titles.legend.muT, curvePen, map, r.energies.data(), r.muTScan.data(), int(r.energies.size()));

    // Edge markers of every element of target and binder, labels climbing.
    p->setPen(edgePen);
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
    fluoView.readouts = false;
    fluoView.plan = &labels;
    fluoView.legend = &legend;
    fluoView.names = &titles.legend;
    const FluoScene scene = sceneOf(r, view, &titles);
    drawFluorescence(p, map, fluoView, scene, r.energies);
    // Sticks are data the legend keeps off too; labels then keep off both.
    for (const Stick &s : labels.sticks)
        legend.note(QLineF(s.x, s.top, s.x, s.bottom));
    legend.draw(p, text);
    placePeakLabels(p, labels, text, plotArea);
    if (labels.hidden > 0) {
        // Bottom left, beside the energy title: the band above holds the read-outs.
        p->setPen(QColor(80, 80, 110));
        text.draw(p, QRectF(2, h - row - 1, 0.5 * (layout.left + layout.right) - 2, row),
                  Qt::AlignLeft | Qt::AlignVCenter, titles.hiddenLabels, 0,
                  QRectF(0, layout.bottom, w, h - layout.bottom), text.floorPointSize());
    }
    if (view.title) {
        p->setPen(kLegendTextColour);
        text.draw(p, layout.bandRow(3, layout.left, layout.right - layout.left), Qt::AlignLeft | Qt::AlignVCenter,
                  *view.title, 0, aboveFrame);
    }
    if (readouts)
        drawFluorescenceReadouts(p, map, fluoViewOf(layout, font, r, view, text), scene, r.energies);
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

EnergyRange shiftedRange(double start, double end, double share)
{
    return keptInside(start + share * (end - start), end - start);
}

IntensityZoom zoomedIntensity(const IntensityZoom &zoom, double height, double steps)
{
    height = std::clamp(height, 0.0, 1.0);
    const double span = zoom.to - zoom.from;
    const double at = zoom.from + height * span; // the share of the whole axis under the cursor
    const double next = std::clamp(span * std::pow(0.9, steps), 1e-6, 1.0);
    const double from = std::clamp(at - height * next, 0.0, 1.0 - next);
    return {from, from + next};
}

void drawStartHint(QPainter *p, const QSize &size, const QString &hint, const QString &recentTitle,
                   const QStringList &recent)
{
    const QFont font = QGuiApplication::font();
    p->setFont(font);
    p->setPen(QColor(70, 70, 70));
    const QFontMetricsF metrics(font, p->device());
    const double line = metrics.height() + 2;
    const QRectF area(0.05 * size.width(), 0, 0.9 * size.width(), size.height());
    const QRectF hintBox =
        p->boundingRect(QRectF(area.left(), 0, area.width(), size.height()), Qt::AlignHCenter | Qt::TextWordWrap, hint);
    const int shown = recent.isEmpty() ? 0 : std::min(recent.size(), 5);
    const double height = hintBox.height() + (shown > 0 ? (shown + 1.5) * line : 0);
    double y = std::max(0.0, 0.5 * (size.height() - height));
    p->drawText(QRectF(area.left(), y, area.width(), hintBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, hint);
    y += hintBox.height() + 0.5 * line;
    if (shown == 0)
        return;
    p->drawText(QRectF(area.left(), y, area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter, recentTitle);
    y += line;
    for (int i = 0; i < shown && y + line <= size.height(); ++i, y += line)
        p->drawText(QRectF(area.left(), y, area.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                    metrics.elidedText(recent[i], Qt::ElideMiddle, area.width()));
}
