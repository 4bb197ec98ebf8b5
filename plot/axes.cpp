#include "plot/axes.h"

#include "plot/chcoord.h"
#include "plot/plotnumber.h"
#include "plot/plottext.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

PlotLayout::PlotLayout(int w, int h, double textLine, double rightText) : PlotLayout(w, h)
{
    // A fitted line of text runs a little taller than its rectangle.
    const double row = 1.2 * std::max(labelHeight, textLine) + 2;
    const double above = std::max(0.07 * h, 3 * row + rowUnit / 10.0 + 2);
    const double below = std::max(0.07 * h, rowUnit / 10.0 + std::max(double(rowUnit), textLine) + row + 2);
    top = above;
    bottom = h - below;
    right = w - std::max(0.05 * w, rightText);
}

int tickDecimals(double step, int least)
{
    if (!(step > 0) || !std::isfinite(step))
        return least;
    // Steps are 1, 2 or 5 times a power of ten: the power sets the decimals.
    const int d = int(-std::floor(std::log10(step) + 1e-9));
    return std::clamp(d, least, 12);
}

int tickDigits(double step, double largest, int least)
{
    if (!(step > 0) || !std::isfinite(step) || !(largest > 0) || !std::isfinite(largest))
        return least;
    const int d = int(std::ceil(std::log10(largest / step) - 1e-9)) + 1;
    return std::clamp(d, least, 15);
}

double getStep(double range)
{
    if (!(range > 0))
        return 0;
    const double r = range / 10;
    // Truncation toward zero, not floor: ranges between 1 and 10 get step 1.
    const double p = std::pow(10.0, std::trunc(std::log10(r)));
    if (r < 1.5 * p)
        return p;
    if (r < 3 * p)
        return 2 * p;
    return 5 * p;
}

TickList axisTicks(double lo, double hi, double step)
{
    TickList ticks;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const double first = std::trunc(lo / step + 1) * step;
    const double last = std::trunc(hi / step) * step;
    if (!std::isfinite(first) || !std::isfinite(last))
        return ticks;
    for (double v = first; v <= last && ticks.count < kMaxTicks; v += step) {
        ticks.values[ticks.count++] = v;
        // A step below the spacing of doubles near v would repeat v forever.
        if (v + step == v)
            break;
    }
    return ticks;
}

TickList verticalTicks(double lo, double hi, double step)
{
    TickList ticks;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const double first = std::ceil(lo / step - 1e-9) * step;
    if (!std::isfinite(first))
        return ticks;
    for (int i = 0; ticks.count < kMaxTicks; ++i) {
        const double v = first + i * step;
        if (v > hi + 1e-9 * step || (i > 0 && v == first))
            break;
        ticks.values[ticks.count++] = v;
    }
    return ticks;
}

namespace {
double powerOf(double step)
{
    return std::pow(10.0, std::floor(std::log10(step) + 1e-9));
}
double coarserStep(double step)
{
    const double p = powerOf(step);
    const double m = std::round(step / p);
    return (m < 2 ? 2 : m < 5 ? 5 : 10) * p;
}
double finerStep(double step)
{
    const double p = powerOf(step);
    const double m = std::round(step / p);
    return m > 2 ? 2 * p : m > 1 ? p : 0.5 * p;
}
} // namespace

double verticalStep(double lo, double hi, double pixels, double row)
{
    double step = getStep(hi - lo);
    if (!(step > 0) || !std::isfinite(step) || !(pixels > 0))
        return step;
    // Bounded: each pass moves by a factor 2 to 2.5.
    for (int i = 0; i < 8 && verticalTicks(lo, hi, step).count < 3; ++i)
        step = finerStep(step);
    for (int i = 0; i < 60 && pixels * step / (hi - lo) < row + 2; ++i) {
        const double coarser = coarserStep(step);
        if (verticalTicks(lo, hi, coarser).count < 3)
            break;
        step = coarser;
    }
    return step;
}

IntensityAxis intensityAxis(double largest, bool log, double from, double to)
{
    IntensityAxis a;
    a.log = log;
    if (!(largest > 0) || !std::isfinite(largest))
        return a; // no extent: nothing to draw
    if (log) {
        const double topDecade = std::ceil(std::log10(1.1 * largest));
        a.lo = topDecade - kLogDecades;
        a.hi = topDecade;
        a.floor = std::pow(10.0, a.lo);
    } else {
        a.lo = 0;
        a.hi = 1.1 * largest;
    }
    const double span = a.hi - a.lo;
    const double lo = a.lo;
    a.lo = lo + from * span;
    a.hi = lo + to * span;
    if (log) // zoomed in: what lies below the bottom is drawn on it
        a.floor = std::max(a.floor, std::pow(10.0, a.lo));
    return a;
}

namespace {
// Qt's raster engine sets a thin line pixel by pixel, about 40 times the cost
// of a fill; a thin level or upright line covers the same pixels as a
// one-pixel-wide rectangle. Vector output (SVG, PDF) keeps its lines.
bool thinSolidOnRaster(const QPainter *p)
{
    const QPen &pen = p->pen();
    const QPaintEngine *engine = p->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && (pen.widthF() == 0 || pen.widthF() == 1)
           && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
           && p->transform().type() <= QTransform::TxTranslate && !p->testRenderHint(QPainter::Antialiasing);
}
} // namespace

void drawPixelLine(QPainter *p, double x1, double y1, double x2, double y2)
{
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)))
        return;
    // Whole pixels as doubles: no int conversion that a huge value could overflow.
    x1 = std::trunc(x1);
    y1 = std::trunc(y1);
    x2 = std::trunc(x2);
    y2 = std::trunc(y2);
    if ((x1 == x2 || y1 == y2) && thinSolidOnRaster(p)) {
        p->fillRect(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                           QPointF(std::max(x1, x2) + 1, std::max(y1, y2) + 1)),
                    p->pen().color());
        return;
    }
    p->drawLine(QLineF(x1, y1, x2, y2));
}

void drawPixelCurve(QPainter *p, const ChCoord &map, const double *x, const double *y, int n)
{
    if (n < 2)
        return;
    // Drawn in chunks from the stack: one call per chunk, no allocation.
    std::array<QLineF, 1024> segments;
    int count = 0;
    double x0 = std::trunc(map.toScreenX(x[0])), y0 = std::trunc(map.toScreenY(y[0]));
    for (int i = 1; i < n; ++i) {
        const double x1 = std::trunc(map.toScreenX(x[i]));
        const double y1 = std::trunc(map.toScreenY(y[i]));
        if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))
            segments[count++] = QLineF(x0, y0, x1, y1);
        if (count == int(segments.size())) {
            p->drawLines(segments.data(), count);
            count = 0;
        }
        x0 = x1;
        y0 = y1;
    }
    if (count > 0)
        p->drawLines(segments.data(), count);
}

void drawFrame(QPainter *p, const PlotLayout &l, const QPen &pen)
{
    p->setPen(pen);
    drawPixelLine(p, l.left, l.top, l.left, l.bottom);
    drawPixelLine(p, l.left, l.bottom, l.right, l.bottom);
    drawPixelLine(p, l.right, l.bottom, l.right, l.top);
    drawPixelLine(p, l.right, l.top, l.left, l.top);
}

void drawGrid(QPainter *p, const PlotLayout &l, const ChCoord &map, double xStep, double yStep,
              const QPen &pen)
{
    p->setPen(pen);
    for (double v : axisTicks(map.xMin, map.xMax, xStep)) {
        const double x = map.toScreenX(v);
        drawPixelLine(p, x, l.top, x, l.bottom);
    }
    for (double v : axisTicks(map.yMin, map.yMax, yStep)) {
        if (v < 0)
            continue;
        const double y = map.toScreenY(v);
        drawPixelLine(p, l.left, y, l.right, y);
    }
}

namespace {
// Where the tick labels go and what they say; `put` draws one. The y labels
// sit in rows of `row` pixels, written as the right axis writes its own.
template <typename Put>
void placeTickLabels(const PlotLayout &l, const ChCoord &map, double xStep, double yStep, double row, Put put)
{
    const double w = 0.8 * std::abs(map.toScreenWidth(xStep));
    const double y = l.bottom + l.rowUnit / 10;
    const int decimals = tickDecimals(xStep, 2);
    for (double v : axisTicks(map.xMin, map.xMax, xStep))
        put(QRectF(map.toScreenX(v) - 0.5 * w, y, w, l.rowUnit), Qt::AlignCenter, QString::number(v, 'f', decimals),
            true);
    const double h = row > 0 ? row : std::min(double(l.rowUnit), 0.8 * std::abs(map.toScreenHeight(yStep)));
    const double x = 0.1 * (0.15 * l.width);
    const double labelWidth = 0.8 * (0.15 * l.width);
    const TickFormat format = tickFormat(yStep, std::max(std::abs(map.yMin), std::abs(map.yMax)));
    for (double v : verticalTicks(map.yMin, map.yMax, yStep)) {
        if (v < 0)
            continue;
        put(QRectF(x, map.toScreenY(v) - 0.5 * h, labelWidth, h), Qt::AlignRight | Qt::AlignVCenter, format.text(v),
            false);
    }
}
} // namespace

void drawTickLabels(QPainter *p, const PlotLayout &l, const ChCoord &map, double xStep, double yStep,
                    const QFont &font, const QPen &pen)
{
    p->setPen(pen);
    placeTickLabels(l, map, xStep, yStep, 0, [&](const QRectF &rect, Qt::Alignment a, const QString &text, bool) {
        ChCoord::drawFittedText(p, rect, font, a, 1, text);
    });
}

void drawTickLabels(QPainter *p, PlotText &texts, const PlotLayout &l, const ChCoord &map, double xStep,
                    double yStep, const QPen &pen)
{
    p->setPen(pen);
    // One row under the frame for x, the margin left of it for y: a label
    // with no room there is left out rather than pushed elsewhere.
    const QRectF below(0, l.bottom, l.width, l.rowUnit / 10.0 + std::max(double(l.rowUnit), texts.floorLineHeight()) + 1);
    const QRectF left(0, 0, l.left - 2, l.height);
    const double row = l.tickPointSize > 0 ? std::max(l.labelHeight, texts.floorLineHeight()) : 0;
    placeTickLabels(l, map, xStep, yStep, row, [&](const QRectF &rect, Qt::Alignment a, const QString &text, bool x) {
        texts.draw(p, rect, a, text, 0, x ? below : left, x ? 0 : l.tickPointSize);
    });
}

void drawAxisTitles(QPainter *p, PlotText &texts, const PlotLayout &l, const QString &xTitle,
                    const QString &yTitle, const QPen &pen)
{
    p->setPen(pen);
    const double row = std::max(l.labelHeight, texts.floorLineHeight());
    const QRectF below(0, l.bottom, l.width, l.height - l.bottom);
    texts.draw(p, QRectF(l.left, l.height - row - 1, l.right - l.left, row), Qt::AlignCenter, xTitle, -1, below);
    // Above the y labels, level with the first row over the frame.
    texts.draw(p, l.bandRow(1, 0, l.left - 2), Qt::AlignRight | Qt::AlignVCenter, yTitle);
}

void drawRightAxis(QPainter *p, PlotText &texts, const PlotLayout &l, const IntensityAxis &axis, const QPen &pen,
                   const QString &title)
{
    p->setPen(pen);
    const double row = std::max(l.labelHeight, texts.floorLineHeight());
    const QRectF right(l.right + 2, 0, l.width - l.right - 2, l.height);
    if (axis.valid()) {
        // No grid to follow here: the left axis's rule for the step, in
        // decades on a log axis.
        double step = verticalStep(axis.lo, axis.hi, l.bottom - l.top, row);
        if (axis.log)
            step = std::max(1.0, std::round(step));
        const TickFormat format = axis.log ? decadeFormat(int(std::ceil(axis.lo - 1e-9)), int(std::floor(axis.hi + 1e-9)))
                                           : tickFormat(step, axis.hi);
        for (double v : verticalTicks(axis.lo, axis.hi, step)) {
            const double y = l.bottom - (l.bottom - l.top) * (v - axis.lo) / (axis.hi - axis.lo);
            drawPixelLine(p, l.right, y, l.right + 4, y);
            const QString label = format.text(axis.log ? std::pow(10.0, std::round(v)) : v);
            texts.draw(p, QRectF(l.right + 6, y - 0.5 * row, l.width - l.right - 6, row),
                       Qt::AlignLeft | Qt::AlignVCenter, label, 0, right, l.tickPointSize);
        }
    }
    texts.draw(p, l.bandRow(1, l.left, l.width - 2 - l.left), Qt::AlignRight | Qt::AlignVCenter, title);
}

void drawAxes(QPainter *p, const PlotLayout &l, const ChCoord &map, const QFont &font,
              const QPen &framePen, const QPen &gridPen, const QPen &labelPen)
{
    const double xStep = getStep(map.xMax - map.xMin);
    const double yStep = getStep(map.yMax - map.yMin);
    drawFrame(p, l, framePen);
    drawGrid(p, l, map, xStep, yStep, gridPen);
    drawTickLabels(p, l, map, xStep, yStep, font, labelPen);
}
